#include "platform/sound_devices.h"

#include <algorithm>
#include <cmath>

namespace {

// The PC speaker has no DAC: timer channel 2, retriggered at every timer interrupt, holds it on
// for a number of the 1.19 MHz ticks of one sample period, and the cone averages the pulse.
// A period of `divisor` ticks allows only divisor - 1 pulse widths, so what is heard is the
// sample cut down to that many evenly spaced levels, without dither: 28 at 41 kHz, 73 at
// 16 kHz, the full 8 bits only at the lowest rates. The device's samples are the levels the
// pulses average to; the host's output stage gets the pulses themselves (pulse_ticks).
struct Speaker {
    std::array<uint8_t, 256> level{};         // the mixer's sample -> the level it averages to
    std::array<uint16_t, 256> pulse_ticks{};  // that level -> the pulse, in ticks
};

Speaker speaker(uint32_t divisor) {
    const uint32_t widths = divisor > 2 ? divisor - 2 : 0;  // pulse widths 1 .. divisor - 1
    auto width = [&](uint32_t sample) { return 1 + sample * widths / 255; };
    Speaker s;
    for (uint32_t v = 0; v < 256; ++v) {
        // The width that silence gets is heard as silence: the speaker has no other zero.
        const double heard = 128.0 + (double(width(v)) - double(width(128))) * 256.0 / divisor;
        s.level[v] = uint8_t(std::clamp(std::lround(heard), 0L, 255L));
    }
    // Each level the device plays stands for the width that made it. Below 257 ticks every width
    // has a level of its own; above, two neighbouring widths may share one, a tick apart. Levels
    // no sample makes take the width of the nearest level below (or above, at the bottom).
    for (uint32_t v = 0; v < 256; ++v) s.pulse_ticks[s.level[v]] = uint16_t(width(v));
    uint16_t last = uint16_t(width(0));
    for (uint32_t l = 0; l < 256; ++l) {
        if (s.pulse_ticks[l] == 0)
            s.pulse_ticks[l] = last;
        else
            last = s.pulse_ticks[l];
    }
    return s;
}

machine::SoundKind kind_of(uint16_t device) {
    switch (device) {
        case 3:
            return machine::SoundKind::sound_blaster;
        case 4:
            return machine::SoundKind::pc_speaker;
        case 6:
            return machine::SoundKind::sound_blaster_pro;
        default:
            return SoundDevice::offered(device) ? machine::SoundKind::parallel_dac
                                                : machine::SoundKind::none;
    }
}

}  // namespace

SoundDevice::SoundDevice(uint16_t device, uint16_t divisor) {
    present_ = offered(device);
    channels_ = stereo(device) ? 2 : 1;
    output_.channels = channels_;
    output_.kind = kind_of(device);
    output_.divisor = divisor;
    if (!present_) {
        level_.fill(0x80);  // no such device: nothing is heard
    } else if (device == 4) {
        const Speaker s = speaker(divisor ? divisor : 65536u);
        level_ = s.level;
        output_.pulse_ticks = s.pulse_ticks;
    } else {
        dac_ = true;  // Covox and Sound Blaster take the 8-bit sample as it is
    }
}
