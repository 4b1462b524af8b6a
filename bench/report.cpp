// The benchmark table: where the magazine stands against what a user would pick instead, each
// pair measured side by side in one run. Run from the build folder (make bench does).
#include <wand/MagickWand.h>
extern "C" {
#include <libdynamite.h>  // a C header without the guards for C++
}
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/content_store.h"
#include "content/picture_viewer.h"
#include "data/builtin.h"
#include "machine/machine.h"
#include "pklib/pklib.h"
#include "platform/explode.h"
#include "platform/goldplay.h"
#include "screen/banked_screen.h"
#include "screen/pcx.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Every other path is built from this folder, and the children started below run in the issue
// folder under it, so the program must be run from a tree where both exist.
const fs::path build_dir = QZ13_BINARY_DIR;
const fs::path issue_dir = build_dir / "issue";

// A machine host for in-process measurements: pauses return at once so timed work includes no
// waiting, and a request for input throws, ending the run instead of blocking it.
class BenchHost : public machine::Host {
  public:
    void wait_for_input() override {
        throw std::runtime_error("the benchmark does not wait for input");
    }
    void pause(uint64_t) override {}
};

// A missing or unreadable file yields an empty vector; no error is reported.
std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The median of several timings of a function, in seconds.
double median_seconds(int runs, const std::function<void()>& f) {
    // The runs are sorted and the element at index size/2 is taken: index 7 of 15, index 2 of 5;
    // with an even count it is the upper of the two middle values, and runs must be at least one.
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        t.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// exit_code stays -1 when the child did not exit normally, for example when it was killed by a
// signal.
struct Child {
    int exit_code = -1;
    double seconds = 0;
    long peak_kb = 0;
};

// Runs a command (through the shell) in a folder; its wall time and peak memory.
Child run_child(const std::string& command, const fs::path& folder) {
    Child c;
    const auto start = Clock::now();
    // The wall clock starts before fork, so the time includes starting the shell and the command
    // it runs.
    pid_t pid = fork();
    if (pid == 0) {
        // Exit code 127 marks a child that could not change folder, silence its output or start
        // the shell.
        if (chdir(folder.c_str()) != 0) _exit(127);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and fills rusage; ru_maxrss on Linux is the peak resident size in
    // kilobytes, which the caller divides by 1024 for MB.
    wait4(pid, &status, 0, &usage);
    c.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    c.peak_kb = usage.ru_maxrss;
    return c;
}

struct Row {
    std::string what, ours, theirs_name, theirs;
    // main prints "-" in the ratio column for a zero ratio, as the idle row does.
    double ratio = 0;  // ours / theirs; 0 when there is nothing to compare with
    std::string note;
};
std::vector<Row> rows;

// Takes seconds and formats milliseconds with two decimals: 0.01234 s gives "12.34 ms".
std::string ms(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f ms", s * 1000);
    return b;
}

// --- the issue's streams ---

struct Stream {
    uint32_t offset, length, unpacked_size;
};

// Every picture stream of the store (menu pictures and the opening picture).
std::vector<Stream> picture_streams() {
    std::vector<Stream> out;
    // content_store_offset is negative, counting back from the end of the executable; its negation
    // is the store's length.
    const uint32_t store_length = uint32_t(-content_store_offset);
    // A stream's length is the distance from its offset to the offset of the next stream check, or
    // to the end of the store for the last check; an offset with no check gives 0.
    auto length_of = [&](uint32_t offset) {
        for (uint32_t i = 0; i < stream_check_count; ++i)
            if (stream_checks[i].offset == offset)
                return (i + 1 < stream_check_count ? stream_checks[i + 1].offset : store_length) -
                       offset;
        return 0u;
    };
    auto size_of = [&](uint32_t offset) {
        for (uint32_t i = 0; i < stream_check_count; ++i)
            if (stream_checks[i].offset == offset) return stream_checks[i].unpacked_size;
        return 0u;
    };
    // Only menu items of kind Picture are taken; their offsets are little-endian in the section
    // table. The opening picture is appended last.
    for (int s = 0; s < section_count; ++s)
        for (int i = 0; i < items_per_section; ++i)
            if (section_table[s][i].kind == Picture) {
                const uint32_t o = read_le32(section_table[s][i].content_offset);
                out.push_back({o, length_of(o), size_of(o)});
            }
    out.push_back({opening_picture_offset, length_of(opening_picture_offset),
                   size_of(opening_picture_offset)});
    return out;
}

std::vector<uint8_t> store_bytes() {
    const std::vector<uint8_t> file = read_file(issue_dir / "QZ#13.EXE");
    // The store is the last -content_store_offset bytes of the executable, so stream offsets index
    // this vector directly.
    return std::vector<uint8_t>(file.end() - (-content_store_offset), file.end());
}

// An unpacked picture, captured block by block as explode hands it over.
std::vector<uint8_t> captured;
// Appends each block explode hands over to the global captured, which the caller clears first.
void capture_block(uint8_t* block, uint16_t* count) {
    captured.insert(captured.end(), block, block + *count);
}

// Each timed run creates, reads into and destroys its own wand, so setup and teardown are counted
// with the decode; MagickWandGenesis must have been called before.
double imagemagick_decode_seconds(const std::vector<uint8_t>& pcx, int runs) {
    return median_seconds(runs, [&] {
        MagickWand* wand = NewMagickWand();
        MagickSetFormat(wand, "PCX");
        MagickReadImageBlob(wand, pcx.data(), pcx.size());
        DestroyMagickWand(wand);
    });
}

// --- the measurements ---

void startup_to_opening_picture() {
    // The runner's clock is virtual: its fades take no time, what is left is the real work.
    std::ofstream(issue_dir / "bench-start.txt") << "key 1\nkey 9\nkey 0\n";
    // Seven runs each; after sorting, index 3 is the median of seven.
    std::vector<double> ours, theirs;
    const fs::path opening = build_dir / "gen/issue13/pictures/opening.pcx";
    for (int i = 0; i < 7; ++i) {
        ours.push_back(run_child("./qz13-headless bench-start.txt", issue_dir).seconds);
        theirs.push_back(
            run_child("/usr/bin/convert '" + opening.string() + "' ppm:/dev/null", issue_dir)
                .seconds);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    fs::remove(issue_dir / "bench-start.txt");
    rows.push_back({"Start-up to the opening picture on the screen (fades excluded)", ms(ours[3]),
                    "ImageMagick convert opening.pcx", ms(theirs[3]), ours[3] / theirs[3],
                    "whole process each: dialogue, card, mode, music, unpack, decode"});
}

void click_to_picture_and_decoder() {
    BenchHost host;
    auto& m = machine::the_machine();
    m.reset();
    m.attach(&host);
    // From here on the working directory is the issue folder for the rest of the process, which
    // later measurements also rely on.
    fs::current_path(issue_dir);
    std::vector<Stream> pictures = picture_streams();
    // The picture with the largest unpacked size is chosen, not the largest packed stream.
    const Stream largest = *std::max_element(
        pictures.begin(), pictures.end(),
        [](const Stream& a, const Stream& b) { return a.unpacked_size < b.unpacked_size; });
    captured.clear();
    unpack_item(largest.offset, capture_block);
    // The unpacked PCX is kept so ImageMagick and decode_pcx_block later read exactly the bytes
    // our path produced.
    const std::vector<uint8_t> pcx = captured;
    MagickWandGenesis();

    // Mode, bank, block lengths and the PCX stream are reset inside each timed run so every
    // repetition starts from the same state as the first.
    const double ours_click = median_seconds(15, [&] {
        m.set_mode(machine::VideoMode::Svga640x480);
        current_bank = 0;
        block_length = prev_block_length = 0;
        reset_pcx_stream();
        clear_screen();
        unpack_item(largest.offset, picture_write_block);
        picture_palette();
    });
    const double magick = imagemagick_decode_seconds(pcx, 15);
    rows.push_back({"Click to picture, largest picture (" + std::to_string(pcx.size()) +
                        " bytes; fades excluded)",
                    ms(ours_click), "ImageMagick reading the unpacked PCX", ms(magick),
                    ours_click / magick, "ours: open, explode, decode to video memory, palette"});

    const double ours_decode = median_seconds(25, [&] {
        m.set_mode(machine::VideoMode::Svga640x480);
        current_bank = 0;
        reset_pcx_stream();
        // The PCX is fed in 4,096-byte blocks, the last one shorter, so a 10,000-byte file goes as
        // 4,096, 4,096 and 1,808.
        for (size_t at = 0; at < pcx.size(); at += 4096)
            decode_pcx_block(pcx.data() + at, uint16_t(std::min<size_t>(4096, pcx.size() - at)));
    });
    rows.push_back({"decode_pcx_block, largest picture in 4,096-byte blocks", ms(ours_decode),
                    "ImageMagick reading the same PCX", ms(magick), ours_decode / magick, ""});
    MagickWandTerminus();
}

// Shared by the libdynamite and StormLib callbacks: data, size and at describe the packed stream,
// and written only counts output bytes, which are thrown away.
struct DynamiteInput {
    const uint8_t* data;
    size_t size, at;
    size_t written;
};

size_t dynamite_read(void* buffer, size_t size, void* cookie) {
    auto* in = static_cast<DynamiteInput*>(cookie);
    // Near the end fewer bytes than asked are returned, and 0 once the stream is exhausted.
    const size_t n = std::min(size, in->size - in->at);
    std::memcpy(buffer, in->data + in->at, n);
    in->at += n;
    return n;
}

size_t dynamite_write(void*, size_t size, void* cookie) {
    static_cast<DynamiteInput*>(cookie)->written += size;
    return size;
}

// explode's read callback takes no context pointer, so the current stream lives in these globals
// and is reset before each stream.
const uint8_t* memory_stream;
size_t memory_at, memory_size;
uint16_t read_memory(uint8_t* buffer, uint16_t* count) {
    const size_t n = std::min<size_t>(*count, memory_size - memory_at);
    std::memcpy(buffer, memory_stream + memory_at, n);
    memory_at += n;
    return uint16_t(n);
}
// Counts unpacked bytes for comparison with the stream's expected size; the data itself is
// discarded.
size_t exploded;
void count_block(uint8_t*, uint16_t* count) {
    exploded += *count;
}

unsigned storm_read(char* buffer, unsigned* size, void* param) {
    auto* in = static_cast<DynamiteInput*>(param);
    const size_t n = std::min<size_t>(*size, in->size - in->at);
    std::memcpy(buffer, in->data + in->at, n);
    in->at += n;
    return unsigned(n);
}

void storm_write(char*, unsigned* size, void* param) {
    static_cast<DynamiteInput*>(param)->written += *size;
}

// Our explode on every picture stream, against libdynamite and against StormLib's explode.
void explode_against_libdynamite_and_stormlib() {
    const std::vector<uint8_t> store = store_bytes();
    const std::vector<Stream> pictures = picture_streams();
    size_t total = 0;
    for (const Stream& s : pictures) total += s.unpacked_size;
    // A static buffer of the size explode needs, kept off the stack and reused for every stream.
    static uint8_t work[explode_work_area_size];
    const double ours = median_seconds(5, [&] {
        for (const Stream& s : pictures) {
            memory_stream = store.data() + s.offset;
            memory_at = 0;
            memory_size = s.length;
            exploded = 0;
            // A non-zero return or a byte count other than the expected unpacked size aborts the
            // benchmark with an exception, so a wrong result is never timed as a success.
            if (explode(read_memory, count_block, work) != 0 || exploded != s.unpacked_size)
                throw std::runtime_error("explode failed on the issue's own stream");
        }
    });
    const double dynamite = median_seconds(5, [&] {
        for (const Stream& s : pictures) {
            DynamiteInput in{store.data() + s.offset, s.length, 0, 0};
            if (dynamite_explode(dynamite_read, dynamite_write, &in) != DYNAMITE_SUCCESS ||
                in.written != s.unpacked_size)
                throw std::runtime_error("libdynamite failed on the issue's stream");
        }
    });
    static char storm_work[explode_work_size];
    const double stormlib = median_seconds(5, [&] {
        for (const Stream& s : pictures) {
            DynamiteInput in{store.data() + s.offset, s.length, 0, 0};
            // The global qualifier selects the explode declared with StormLib's callback
            // signature.
            if (::explode(storm_read, storm_write, storm_work, &in) != 0 ||
                in.written != s.unpacked_size)
                throw std::runtime_error("StormLib's explode failed on the issue's stream");
        }
    });
    const std::string what = "explode (ours), all " + std::to_string(pictures.size()) +
                             " picture streams, " + std::to_string(total / 1024) + " KB unpacked";
    rows.push_back({what, ms(ours), "libdynamite", ms(dynamite), ours / dynamite, ""});
    rows.push_back({what, ms(ours), "StormLib's explode", ms(stormlib), ours / stormlib, ""});
}

void player_against_libopenmpt() {
    const fs::path module = issue_dir / "QZ#13.MOD";
    // Without the issue's module this row is left out of the table.
    if (!fs::exists(module)) return;
    const std::vector<uint8_t> data = read_file(module);
    BenchHost host;
    auto& m = machine::the_machine();
    m.reset();
    m.attach(&host);
    fs::current_path(issue_dir);
    sound_device = 6;  // Sound Blaster Pro: stereo
    timer_divisor = 29;
    master_volume = 64;
    select_sound_device(sound_device);
    load_module("QZ#13.MOD");
    start_music();
    const uint32_t rate = m.timer_rate();
    // One second of device output at the timer's rate, rendered ten times per timed run; the
    // median is divided by ten to give one second.
    std::vector<uint8_t> out(size_t(rate) * 2);
    const double ours = median_seconds(5,
                                       [&] {
                                           for (int s = 0; s < 10; ++s)
                                               m.render_sound(out.data(), rate);
                                       }) /
                        10;
    stop_music();
    free_module();
    openmpt::module mod(data);
    // A repeat count of -1 makes libopenmpt loop the module, so rendering never runs out of music
    // across the repeated seconds.
    mod.set_repeat_count(-1);
    std::vector<int16_t> pcm(size_t(rate) * 2);
    const double theirs =
        median_seconds(5,
                       [&] {
                           for (int s = 0; s < 10; ++s)
                               mod.read_interleaved_stereo(int32_t(rate), rate, pcm.data());
                       }) /
        10;
    rows.push_back({"Player: CPU per second of music, 41,144 Hz stereo", ms(ours),
                    "libopenmpt's own render (its defaults), same rate", ms(theirs), ours / theirs,
                    ""});
}

// CPU time (user + system) of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // Fields are read after the last ')' so a process name containing ')' or spaces cannot shift
    // them; skipping ") " makes the first field read field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // Fields 14 and 15 are user and system time in clock ticks: 250 ticks at 100 ticks per second
    // give 2.5 s.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void idle_in_the_menu() {
    // With no display set, a private Xvfb is started on display :70 to :169, chosen from the
    // process id, and given 1.5 s to come up.
    const bool own_display = std::getenv("DISPLAY") == nullptr;
    std::string display =
        own_display ? ":" + std::to_string(70 + getpid() % 100) : std::getenv("DISPLAY");
    pid_t xvfb = -1;
    if (own_display) {
        xvfb = fork();
        if (xvfb == 0) {
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(1500ms);
    }
    pid_t program = fork();
    if (program == 0) {
        if (chdir(issue_dir.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        // The dummy audio driver lets the program run on a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The bytes are written into the pipe before exec, so the program finds them on standard
        // input without a terminal.
        int fds[2];
        if (pipe(fds) != 0 || write(fds[1], "190", 3) != 3) _exit(127);
        dup2(fds[0], STDIN_FILENO);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execl("./QZ#13.EXE", "QZ#13.EXE", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The opening picture, then a click to the menu.
    std::this_thread::sleep_for(4s);
    std::system(("DISPLAY=" + display +
                 " xdotool search --name 'GLIMMERWICK #13' mousemove --window %1 200 200 click 1 "
                 ">/dev/null 2>&1")
                    .c_str());
    std::this_thread::sleep_for(3s);
    // CPU time is sampled after the program has settled in the menu and again ten seconds later;
    // 0.05 s used over 10 s prints as 0.50 % of a core.
    const double before = cpu_seconds(program);
    std::this_thread::sleep_for(10s);
    const double used = cpu_seconds(program) - before;
    // The program is killed rather than asked to quit, and reaped so no zombie remains; the
    // private Xvfb is stopped after it.
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    char b[48];
    std::snprintf(b, sizeof b, "%.2f %% of a core", used / 10 * 100);
    rows.push_back(
        {"SDL window idling in the menu for 10 s" + std::string(own_display ? " (Xvfb)" : ""), b,
         "goal", "under 1 % of a core", 0, ""});
}

void peak_memory_of_a_whole_run() {
    // Every entry of every section opened once, each article paged to its end and back.
    std::ostringstream s;
    s << "key 1\nkey 9\nkey 0\nclick 5 5\n";
    for (int sec = 0; sec < section_count; ++sec) {
        for (int i = 0; i < items_per_section; ++i) {
            const int kind = section_table[sec][i].kind;
            if (kind != Article && kind != Picture) continue;
            // Items 0 to 17 are clicked at x 40, the rest at x 368; y steps 16 per item from 116,
            // so item 0 is at 116 and item 20 at 148.
            s << "click " << (i < 18 ? 40 : 368) << ' ' << (7 + i % 18) * 16 + 4 << '\n';
            if (kind == Article) {
                // Forty clicks at (100, 450) and one at (160, 450), then after each section one
                // more at (100, 450).
                for (int p = 0; p < 40; ++p) s << "click 100 450\n";
                s << "click 160 450\n";
            } else {
                s << "click 5 5\n";
            }
        }
        s << "click 100 450\n";
    }
    s << "click 530 450\nclick 5 5\nclick 376 450\n";
    std::ofstream(issue_dir / "bench-all.txt") << s.str();
    // The exit code is shown in the row's label, so a run that stopped early is visible beside its
    // memory figure.
    const Child ours = run_child("./qz13-headless bench-all.txt", issue_dir);
    fs::remove(issue_dir / "bench-all.txt");
    std::vector<Stream> pictures = picture_streams();
    // ImageMagick showing one picture, the largest of the issue.
    fs::path largest;
    uintmax_t largest_size = 0;
    // background.pcx is skipped; among the rest, the largest file on disk is taken.
    for (const auto& e : fs::directory_iterator(build_dir / "gen/issue13/pictures"))
        if (e.path().filename() != "background.pcx" && e.file_size() > largest_size)
            largest = e.path(), largest_size = e.file_size();
    const Child theirs =
        run_child("/usr/bin/convert '" + largest.string() + "' ppm:/dev/null", issue_dir);
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%.1f MB", ours.peak_kb / 1024.0);
    std::snprintf(b, sizeof b, "%.1f MB", theirs.peak_kb / 1024.0);
    rows.push_back({"Peak memory of a whole run (every entry opened, exit " +
                        std::to_string(ours.exit_code) + ")",
                    a, "ImageMagick converting the largest picture", b,
                    double(ours.peak_kb) / theirs.peak_kb, ""});
}

}  // namespace

int main() {
    std::printf("GLIMMERWICK #13 benchmarks (medians; ratio = ours / theirs, lower is better)\n\n");
    std::fflush(stdout);  // the children started below must not print it again
    // The measurements run in this order and each appends its row to rows; the idle measurement
    // runs last, and the table is printed only after all have finished.
    startup_to_opening_picture();
    click_to_picture_and_decoder();
    explode_against_libdynamite_and_stormlib();
    player_against_libopenmpt();
    peak_memory_of_a_whole_run();
    idle_in_the_menu();

    std::printf("| measurement | ours | against | theirs | ratio |\n|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        char ratio[16] = "-";
        // A ratio of zero prints as "-", as the initial value of the buffer.
        if (r.ratio > 0) std::snprintf(ratio, sizeof ratio, "%.2f", r.ratio);
        std::printf("| %s | %s | %s | %s | %s |\n", r.what.c_str(), r.ours.c_str(),
                    r.theirs_name.c_str(), r.theirs.c_str(), ratio);
    }
    return 0;
}
