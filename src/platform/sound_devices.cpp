#include "platform/sound_devices.h"

#include <algorithm>
#include <cmath>

namespace {

// The PC speaker has no DAC: timer channel 2, retriggered at every timer interrupt, holds it on
// for a number of the 1.19 MHz ticks of one sample period, and the cone averages the pulse.
// A period of `divisor` ticks allows only divisor - 1 pulse widths, so what is heard is the
// sample cut down to that many evenly spaced levels, without dither: 28 at 41 kHz, 73 at
// 16 kHz, the full 8 bits only at the lowest rates. The pulse train itself sits at the mixing
// rate, which samples at that rate cannot carry; the level it averages to is what we play.
std::array<uint8_t, 256> speaker_levels(uint32_t divisor) {
    const uint32_t widths = divisor > 2 ? divisor - 2 : 0;  // pulse widths 1 .. divisor - 1
    auto width = [&](uint32_t sample) { return 1 + sample * widths / 255; };
    std::array<uint8_t, 256> level{};
    for (uint32_t s = 0; s < 256; ++s) {
        // The width that silence gets is heard as silence: the speaker has no other zero.
        const double heard = 128.0 + (double(width(s)) - double(width(128))) * 256.0 / divisor;
        level[s] = uint8_t(std::clamp(std::lround(heard), 0L, 255L));
    }
    return level;
}

}  // namespace

SoundDevice::SoundDevice(uint16_t device, uint16_t divisor) {
    present_ = offered(device);
    channels_ = stereo(device) ? 2 : 1;
    if (!present_) {
        level_.fill(0x80);  // no such device: nothing is heard
    } else if (device == 4) {
        level_ = speaker_levels(divisor ? divisor : 65536u);
    } else {
        dac_ = true;  // Covox and Sound Blaster take the 8-bit sample as it is
    }
}
