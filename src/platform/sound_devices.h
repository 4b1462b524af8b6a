// The eight sound devices of the set-up dialogue, as the music player drives them: what each
// makes of the mixer's output. Every device plays 8-bit unsigned samples at the mixing rate,
// 128 being silence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/machine.h"

class SoundDevice {
  public:
    // device: 1-8 as the dialogue numbers them; divisor: timer channel 0's (0 means 65,536),
    // which sets the mixing rate and the PC speaker's pulse widths.
    SoundDevice(uint16_t device, uint16_t divisor);

    // 1: Covox on LPT1, 2: Covox on LPT2, 3: Sound Blaster, 4: PC speaker (mono);
    // 5: two Covox, 6: Sound Blaster Pro, 7 and 8: stereo Covox (stereo).
    static bool offered(uint16_t device) { return device >= 1 && device <= 8; }
    static bool stereo(uint16_t device) { return device >= 5 && device <= 8; }

    bool present() const { return present_; }
    // 2 for the stereo devices, which take channels 1 and 4 left, 2 and 3 right.
    int channels() const { return channels_; }
    // What the device's samples drive, for the host's output stage.
    const machine::SoundOutput& output() const { return output_; }

    // Plays samples of the mixer's 16-bit output (frames x channels, interleaved when stereo):
    // out gets what the device sounds like, one byte a sample.
    void play(const int16_t* __restrict mix, uint8_t* __restrict out, size_t samples) const {
        if (dac_) {
            // The 8-bit DACs take the top byte as it is. In runs of 16, so that the compiler
            // makes vector instructions of it.
            size_t i = 0;
            for (; i + 16 <= samples; i += 16)
                for (size_t k = i; k < i + 16; ++k) out[k] = uint8_t((mix[k] >> 8) + 128);
            for (; i < samples; ++i) out[i] = uint8_t((mix[i] >> 8) + 128);
        } else {
            for (size_t i = 0; i < samples; ++i) out[i] = level_[uint8_t((mix[i] >> 8) + 128)];
        }
    }

  private:
    bool present_ = false;
    bool dac_ = false;  // Covox or Sound Blaster
    int channels_ = 1;
    std::array<uint8_t, 256> level_{};  // the 8-bit sample the mixer hands over -> what is heard
    machine::SoundOutput output_;
};
