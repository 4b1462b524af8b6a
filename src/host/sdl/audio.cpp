#include "host/sdl/audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/sdl/held_stderr.h"
#include "machine/machine.h"

void Audio::open() {
    // On a machine without a sound card the audio libraries print pages of complaints while
    // SDL looks for one; one line of ours says what the reader needs to know.
    HeldStderr held;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    held.release(false);
    if (!device_) {
        std::fprintf(stderr, "QZ#13.EXE: no sound device opens, so the music is silent: %s\n",
                     SDL_GetError());
        return;
    }
    // Room for a whole callback's worth of the fastest mixing rate, in stereo.
    rendered_.resize(size_t(spec_.samples) * 2 * 41144 / size_t(spec_.freq) * 2 + 4096);
    SDL_PauseAudioDevice(device_, 0);
}

void Audio::close() {
    if (device_) SDL_CloseAudioDevice(device_);  // the callback has returned for good
    device_ = 0;
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
}

void Audio::callback(void* self, Uint8* stream, int len) {
    static_cast<Audio*>(self)->fill(stream, len);
}

void Audio::fill(Uint8* stream, int len) {
    auto& m = machine::the_machine();
    if (!m.sound_playing()) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    // The device plays at the timer's rate; the card gets it resampled.
    const uint32_t rate = m.timer_rate();
    const int channels = m.sound_output().channels;
    if (!stream_ || rate != stream_rate_ || channels != stream_channels_) {
        if (stream_) SDL_FreeAudioStream(stream_);
        stream_ = SDL_NewAudioStream(AUDIO_U8, Uint8(channels), int(rate), spec_.format,
                                     spec_.channels, spec_.freq);
        stream_rate_ = rate;
        stream_channels_ = channels;
        if (!stream_) {
            std::memset(stream, 0, size_t(len));
            return;
        }
    }
    const int out_frame = SDL_AUDIO_BITSIZE(spec_.format) / 8 * spec_.channels;
    // The buffer lives with the host: the audio thread allocates nothing once it runs.
    const size_t most_frames = rendered_.size() / 2;
    while (SDL_AudioStreamAvailable(stream_) < len) {
        const int missing = (len - SDL_AudioStreamAvailable(stream_)) / out_frame + 1;
        const size_t frames =
            std::min(size_t(double(missing) * rate / spec_.freq) + 16, most_frames);
        m.render_sound(rendered_.data(), frames);
        SDL_AudioStreamPut(stream_, rendered_.data(), int(frames * size_t(channels)));
    }
    SDL_AudioStreamGet(stream_, stream, len);
}
