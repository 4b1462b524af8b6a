// load_module and a second of playback on any module file, on every device and rate.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "platform/goldplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_scratch_folder("qz13-fuzz-module");
    fresh_machine();
    std::ofstream("QZ#13.MOD", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    static const uint16_t divisors[] = {298, 119, 74, 59, 49, 42, 37, 33, 29};
    sound_device = uint16_t(1 + size % 8);
    timer_divisor = divisors[size % 9];
    master_volume = 64;
    select_sound_device(sound_device);
    load_module("QZ#13.MOD");
    start_music();
    auto& m = machine::the_machine();
    const uint32_t rate = m.timer_rate();
    std::vector<uint8_t> samples(size_t(rate) * 2);
    // Half a second loud, half a second silent: the volume changes while it plays.
    m.render_sound(samples.data(), rate / 2);
    master_volume = 0;
    m.render_sound(samples.data(), rate / 2);
    stop_music();
    free_module();
    return 0;
}
