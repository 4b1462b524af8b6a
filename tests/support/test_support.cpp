/*
 * Shared test plumbing: polling with a deadline, scratch folders, whole-file reads and writes,
 * shell commands run in a folder with their output captured, and pictures read from PNG, binary
 * PPM or pcxtoppm. TestHost plugs into the machine singleton, so the program's waits, pauses, text
 * and trace reach the test.
 */
#include "support/test_support.h"

#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds step,
                std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the first sleep, so one that already holds returns at once;
    // it is not checked again once the deadline has passed.
    for (; std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(step))
        if (condition()) return true;
    return false;
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random draws in the name make a clash with another test's folder unlikely.
    path_ = std::filesystem::temp_directory_path() /
            ("qz13-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string shell_quote(const std::string& word) {
    std::string q = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CommandResult run_command(const std::string& command, const std::string& folder) {
    CommandResult result;
    // 2>&1 merges standard error into the captured output.
    std::string full = "cd " + shell_quote(folder) + " && " + command + " 2>&1";
    std::FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        result.output.append(buf.data(), n);
    int status = pclose(pipe);
    // A command ended by a signal reports -1, as does one whose pipe never opened.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TestHost::TestHost() {
    // Resets before attaching, so no state from an earlier test reaches this host.
    machine::the_machine().reset();
    machine::the_machine().attach(this);
}

TestHost::~TestHost() {
    machine::the_machine().attach(nullptr);
}

void TestHost::wait_for_input() {
    ++waits;
    // The wait is counted even when it throws; the input is removed before it runs, so it may
    // queue further inputs.
    if (inputs.empty()) throw NoMoreInput{};
    auto next = std::move(inputs.front());
    inputs.pop_front();
    next();
}

void TestHost::pause(uint64_t ns) {
    paused_ns += ns;
    // The clock moves before on_pause runs, so that callback sees the advanced time.
    machine::the_machine().advance_clock(ns);
    if (on_pause) on_pause();
}

RgbImage read_png(const std::string& path) {
    RgbImage img;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return img;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return img;
    img.width = int(png.width);
    img.height = int(png.height);
    img.pixels.resize(size_t(img.width) * img.height);
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return img;
}

RgbImage read_ppm(const std::string& data) {
    RgbImage img;
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> img.width >> img.height >> maxval;
    // Skips the single whitespace byte that separates the header from the pixel bytes.
    in.get();
    if (magic != "P6" || maxval != 255) return RgbImage{};
    img.pixels.resize(size_t(img.width) * img.height);
    for (uint32_t& p : img.pixels) {
        unsigned char c[3];
        in.read(reinterpret_cast<char*>(c), 3);
        p = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }
    return img;
}

RgbImage pcxtoppm(const std::string& pcx_path) {
    std::string data;
    // Standard error is dropped; if the tool fails, the missing P6 header makes read_ppm return an
    // empty image.
    std::FILE* pipe = popen(("pcxtoppm " + shell_quote(pcx_path) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return {};
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) data.append(buf, n);
    pclose(pipe);
    return read_ppm(data);
}
