#include "host/sdl/audio.h"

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
    // The stage renders at whatever rate the card runs; format and channels are ours, and SDL
    // converts them should the card want others.
    stage_.emplace(uint32_t(spec_.freq));
    SDL_PauseAudioDevice(device_, 0);
}

void Audio::close() {
    if (device_) SDL_CloseAudioDevice(device_);  // the callback has returned for good
    device_ = 0;
    stage_.reset();
}

void Audio::callback(void* self, Uint8* stream, int len) {
    static_cast<Audio*>(self)->fill(stream, len);
}

void Audio::fill(Uint8* stream, int len) {
    auto& m = machine::the_machine();
    if (!m.sound_playing()) {
        std::memset(stream, 0, size_t(len));
        stage_->reset();
        return;
    }
    const size_t frame_bytes = sizeof(int16_t) * OutputStage::channels;
    stage_->render(reinterpret_cast<int16_t*>(stream), size_t(len) / frame_bytes,
                   [&m](uint8_t* out, size_t frames) { return m.render_sound(out, frames); });
}
