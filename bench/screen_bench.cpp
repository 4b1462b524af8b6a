// The drawing paths: the PCX decoders, a fade with its pacing off, and the pointer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "input/mouse.h"
#include "machine/machine.h"
#include "screen/banked_screen.h"
#include "screen/palette.h"
#include "screen/pcx.h"

namespace {

// Time passes at once and an idle mouse has nothing new: the benchmark measures our work only.
class QuietHost : public machine::Host {
  public:
    void wait_for_input() override {}
    void pause(uint64_t) override {}
};

void fresh_screen() {
    static QuietHost host;
    auto& m = machine::the_machine();
    m.attach(&host);
    m.set_mode(machine::VideoMode::Svga640x480);
    current_bank = 0;
    row_length = screen_width;
}

std::vector<uint8_t> largest_picture() {
    namespace fs = std::filesystem;
    fs::path largest;
    uintmax_t size = 0;
    for (const auto& e : fs::directory_iterator(fs::path(QZ13_BINARY_DIR) / "gen/issue13/pictures"))
        if (e.path().filename() != "background.pcx" && e.file_size() > size)
            largest = e.path(), size = e.file_size();
    std::ifstream in(largest, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void BM_DecodePcxBlockLargestPicture(benchmark::State& state) {
    const std::vector<uint8_t> pcx = largest_picture();
    for (auto _ : state) {
        fresh_screen();
        reset_pcx_stream();
        for (size_t at = 0; at < pcx.size(); at += 4096)
            decode_pcx_block(pcx.data() + at, uint16_t(std::min<size_t>(4096, pcx.size() - at)));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * pcx.size()));
}
BENCHMARK(BM_DecodePcxBlockLargestPicture)->Unit(benchmark::kMillisecond);

void BM_DrawBackground(benchmark::State& state) {
    fresh_screen();
    for (auto _ : state) draw_background();
}
BENCHMARK(BM_DrawBackground)->Unit(benchmark::kMillisecond);

void BM_FadeOutAndInWithoutPacing(benchmark::State& state) {
    fresh_screen();
    fade_palette = menu_palette;
    for (auto _ : state) {
        fade_out();
        fade_in();
    }
}
BENCHMARK(BM_FadeOutAndInWithoutPacing)->Unit(benchmark::kMillisecond);

// One poll of an idle mouse: one driver call, nothing drawn.
void BM_PollIdleMouse(benchmark::State& state) {
    fresh_screen();
    init_mouse();
    machine::the_machine().queue_mouse({600, 400, 0});
    poll_mouse();
    for (auto _ : state) benchmark::DoNotOptimize(poll_mouse());
}
BENCHMARK(BM_PollIdleMouse);

// One poll of a moving mouse: the old place restored, the new one saved, the pointer drawn;
// the moves cross the bank boundary of row 102.
void BM_PollMovingMouse(benchmark::State& state) {
    fresh_screen();
    init_mouse();
    screen_redrawn = 1;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 64;
        machine::the_machine().queue_mouse({400 + step * 2, 180 + step, 0});
        benchmark::DoNotOptimize(poll_mouse());
    }
}
BENCHMARK(BM_PollMovingMouse);

}  // namespace

BENCHMARK_MAIN();
