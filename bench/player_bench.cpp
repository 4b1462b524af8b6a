// What the music player costs: CPU time per second of music at 41,144 Hz stereo (the Sound
// Blaster Pro at divisor 29, the dialogue's highest rate), rendered through the machine as the
// host's audio thread asks for it, against libopenmpt rendering the same module by its own API
// (read_interleaved_stereo) at the same rate. The ratio of the two is printed at the end; so is
// the cost of the hosts' output stage on each kind of device, against the player's own.
//
// It plays the issue's module when the generator has made it, else a busy module of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "host/common/output_stage.h"
#include "machine/machine.h"
#include "platform/goldplay.h"

namespace {

constexpr uint16_t divisor = 29;
constexpr int32_t rate = int32_t(machine::pit_frequency / divisor);  // 41,144 Hz
constexpr size_t block_frames = 1024;  // about what an audio callback asks for

// Four channels busy all the time: a note on every channel every other row, four looped
// samples, four patterns.
std::vector<uint8_t> busy_module() {
    std::vector<std::vector<int8_t>> samples(4);
    for (int i = 0; i < 64; ++i)
        samples[0].push_back(int8_t(std::lround(100 * std::sin(i * 2 * std::numbers::pi / 64))));
    for (int i = 0; i < 32; ++i) samples[1].push_back(int8_t(i < 16 ? 90 : -90));
    for (int i = 0; i < 128; ++i) samples[2].push_back(int8_t(i * 2 - 128));
    uint32_t x = 1994;
    for (int i = 0; i < 2048; ++i) samples[3].push_back(int8_t((x = x * 1103515245 + 12345) >> 24));

    std::vector<uint8_t> m(1084, 0);
    std::memcpy(m.data(), "player bench", 12);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint8_t* h = &m[20 + 30 * i];
        const size_t words = samples[i].size() / 2;
        h[22] = uint8_t(words >> 8), h[23] = uint8_t(words);
        h[25] = 48;
        h[28] = uint8_t(words >> 8), h[29] = uint8_t(words);
    }
    const int patterns = 4;
    m[950] = patterns;
    m[951] = 127;
    for (int p = 0; p < patterns; ++p) m[952 + size_t(p)] = uint8_t(p);
    std::memcpy(&m[1080], "M.K.", 4);
    const int periods[] = {856, 762, 678, 640, 570, 508, 453, 428, 381, 339, 320,
                           285, 254, 226, 214, 190, 170, 160, 143, 127, 113};
    for (int p = 0; p < patterns; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                uint8_t cell[4] = {};
                if ((row + ch) % 2 == 0) {
                    const int sample = 1 + (ch + row / 16) % 4;
                    const int period = periods[(p * 7 + row * 3 + ch * 5) % 21];
                    cell[0] = uint8_t((sample & 0xF0) | (period >> 8));
                    cell[1] = uint8_t(period);
                    cell[2] = uint8_t((sample & 0x0F) << 4);
                }
                m.insert(m.end(), cell, cell + 4);
            }
        }
    }
    for (const auto& s : samples)
        for (int8_t v : s) m.push_back(uint8_t(v));
    return m;
}

// The module's file, by name, as the player reads it.
const std::string& module_path() {
    static const std::string path = [] {
        const std::string issue = QZ13_BINARY_DIR "/gen/issue13/music/qz13.mod";
        if (std::filesystem::exists(issue)) return issue;
        const std::string own =
            (std::filesystem::temp_directory_path() / "qz13-bench-player.mod").string();
        const auto bytes = busy_module();
        std::ofstream(own, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return own;
    }();
    return path;
}

std::vector<uint8_t> module_bytes() {
    std::ifstream in(module_path(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One second of music a round, in the blocks a host asks for.
template <typename Render>
void one_second_a_round(benchmark::State& state, Render render) {
    for (auto _ : state) {
        for (size_t done = 0; done < size_t(rate); done += block_frames)
            render(std::min(block_frames, size_t(rate) - done));
    }
    state.counters["music_s_per_cpu_s"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// The player playing the module on a device at the rate of a timer divisor.
void start_player(uint16_t device, uint16_t timer) {
    select_sound_device(device);
    timer_divisor = timer;
    master_volume = 64;
    load_module(module_path().c_str());
    start_music();
}

void stop_player() {
    stop_music();
    free_module();
}

void BM_Player(benchmark::State& state) {
    start_player(6, divisor);
    auto& m = machine::the_machine();
    std::vector<uint8_t> out(2 * block_frames);
    one_second_a_round(state, [&](size_t frames) {
        m.render_sound(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    });
    stop_player();
}

// The player alone on a device at the highest rate, a second of music a round.
void BM_PlayerOn(benchmark::State& state) {
    start_player(uint16_t(state.range(0)), uint16_t(state.range(1)));
    auto& m = machine::the_machine();
    const size_t device_rate = m.timer_rate();
    std::vector<uint8_t> out(2 * block_frames);
    for (auto _ : state) {
        for (size_t done = 0; done < device_rate; done += block_frames) {
            m.render_sound(out.data(), std::min(block_frames, device_rate - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    stop_player();
}

// The output stage alone: what the listener hears of that same second, 48 kHz stereo, from the
// device's samples rendered beforehand.
void BM_OutputStage(benchmark::State& state) {
    start_player(uint16_t(state.range(0)), uint16_t(state.range(1)));
    auto& m = machine::the_machine();
    const size_t device_rate = m.timer_rate();
    std::vector<uint8_t> second(2 * device_rate);
    const machine::SoundOutput format = m.render_sound(second.data(), device_rate);
    stop_player();
    const size_t width = size_t(format.channels);
    size_t at = 0;
    auto device = [&](uint8_t* out, size_t frames) {
        while (frames > 0) {
            const size_t n = std::min(frames, device_rate - at);
            std::memcpy(out, &second[at * width], n * width);
            out += n * width;
            frames -= n;
            at = (at + n) % device_rate;
        }
        return format;
    };
    constexpr uint32_t host_rate = 48000;
    OutputStage stage(host_rate);
    std::vector<int16_t> out(2 * block_frames);
    for (auto _ : state) {
        for (size_t done = 0; done < host_rate; done += block_frames) {
            stage.render(out.data(), std::min<size_t>(block_frames, host_rate - done), device);
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// Device, divisor: Covox, Sound Blaster, Sound Blaster Pro and the speaker at 41,144 Hz, and
// the speaker at 4,003 Hz.
void devices(benchmark::internal::Benchmark* b) {
    for (int device : {1, 3, 6, 4}) b->Args({device, divisor});
    b->Args({4, 298});
}

void libopenmpt_reference(benchmark::State& state, bool our_settings) {
    openmpt::module mod(module_bytes());
    mod.set_repeat_count(-1);
    if (our_settings) {
        mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        mod.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
        mod.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 200);
        mod.ctl_set_integer("dither", 0);
    }
    std::vector<int16_t> out(2 * block_frames);
    one_second_a_round(state, [&](size_t frames) {
        mod.read_interleaved_stereo(rate, frames, out.data());
        benchmark::DoNotOptimize(out.data());
    });
}

// libopenmpt mixing as the player has it mix: the nearest sample, no ramps, hard panning.
void BM_Libopenmpt(benchmark::State& state) {
    libopenmpt_reference(state, true);
}
// libopenmpt as it comes: windowed-sinc interpolation, volume ramps.
void BM_LibopenmptDefaults(benchmark::State& state) {
    libopenmpt_reference(state, false);
}

BENCHMARK(BM_Player)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerOn)->Apply(devices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputStage)->Apply(devices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libopenmpt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibopenmptDefaults)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU times, for the ratio: the median of its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Iteration)
                cpu_ms_[name].push_back(run.GetAdjustedCPUTime());
            else if (run.aggregate_name == "median")  // when only the aggregates are reported
                medians_[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool has(const std::string& name) const { return medians_.count(name) || cpu_ms_.count(name); }
    double median(const std::string& name) const {
        if (medians_.count(name)) return medians_.at(name);
        std::vector<double> t = cpu_ms_.at(name);
        std::nth_element(t.begin(), t.begin() + std::ptrdiff_t(t.size() / 2), t.end());
        return t[t.size() / 2];
    }

  private:
    std::map<std::string, std::vector<double>> cpu_ms_;
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("module: %s\n", module_path().c_str());
    const RatioReporter& t = reporter;
    if (t.has("BM_Player") && t.has("BM_Libopenmpt"))
        std::printf(
            "player / libopenmpt with the same settings: %.3f (CPU time per second of music at %d "
            "Hz stereo)\n",
            t.median("BM_Player") / t.median("BM_Libopenmpt"), int(rate));
    if (t.has("BM_Player") && t.has("BM_LibopenmptDefaults"))
        std::printf("player / libopenmpt with its defaults: %.3f\n",
                    t.median("BM_Player") / t.median("BM_LibopenmptDefaults"));
    const struct {
        const char* args;
        const char* device;
    } kinds[] = {{"1/29", "Covox, 41,144 Hz"},
                 {"3/29", "Sound Blaster, 41,144 Hz"},
                 {"6/29", "Sound Blaster Pro (stereo), 41,144 Hz"},
                 {"4/29", "PC speaker, 41,144 Hz"},
                 {"4/298", "PC speaker, 4,003 Hz"}};
    for (const auto& k : kinds) {
        const std::string stage = std::string("BM_OutputStage/") + k.args;
        const std::string player = std::string("BM_PlayerOn/") + k.args;
        if (t.has(stage) && t.has(player))
            std::printf(
                "output stage / player, %s: %.3f (CPU time per second of music, 48 kHz out)\n",
                k.device, t.median(stage) / t.median(player));
    }
    return 0;
}
