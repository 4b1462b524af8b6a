#include "host/sdl/sdl_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/cp437.h"
#include "codec/utf8.h"
#include "host/common/png_writer.h"
#include "host/common/screen_fit.h"
#include "host/common/text_mirror.h"
#include "machine/keyboard.h"

namespace {

namespace keys = machine::keys;

// --- the terminal: raw and without echo while we read keys from it ---

termios saved_termios;
bool termios_changed = false;

void restore_terminal() {
    if (termios_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    termios_changed = false;
}

void make_terminal_raw() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_termios) != 0) return;
    termios raw = saved_termios;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    termios_changed = true;
    // Ctrl+C and a kill come to us as SDL's quit event, which leaves through the exit
    // procedure; the terminal is restored when the process ends.
    std::atexit(restore_terminal);
}

// On a machine without a sound card the audio libraries print pages of complaints while SDL
// looks for one; no sound card means silence here, so their talk stays off the terminal.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, STDERR_FILENO);
            close(null_fd);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

bool stdin_has_byte_within(int ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

int read_stdin_byte() {
    unsigned char c;
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? c : -1;
}

// The key of a terminal's escape sequence (after ESC and '[' or 'O'), or 0 when we do not
// know it. Function keys must arrive as function keys, not as the digits they are spelled with.
uint16_t escape_sequence_key(char intro, const std::string& body) {
    if (intro == 'O' && body.size() == 1 && body[0] >= 'P' && body[0] <= 'S') return keys::function(body[0] - 'P' + 1);
    if (body.empty()) return 0;
    switch (body.back()) {
        case 'A': return keys::up;
        case 'B': return keys::down;
        case 'C': return keys::right;
        case 'D': return keys::left;
        case 'H': return keys::home;
        case 'F': return keys::end;
        case '~': {
            int n = std::atoi(body.c_str());
            static const int codes[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
            for (int i = 0; i < 12; ++i)
                if (n == codes[i]) return keys::function(i + 1);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

SdlHost::SdlHost() = default;

SdlHost::~SdlHost() {
    flush_text();
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (audio_stream_) SDL_FreeAudioStream(audio_stream_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    restore_terminal();
}

void SdlHost::start() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels
    SDL_Init(SDL_INIT_EVENTS);
    wake_event_ = SDL_RegisterEvents(1);
    open_window();
    machine::the_machine().vga_present = window_ != nullptr;
    // Without a screen the program ends before its music starts.
    if (window_) open_audio();
    start_stdin_reader();
}

void SdlHost::open_window() {
    // Only a real display counts: SDL's offscreen and dummy drivers are not one unless the
    // user asked for them by name.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver || (!asked && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    // Twice the 640 x 480 screen when the display has room for it.
    int w = 640, h = 480;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
        if (dm.w >= 1400 && dm.h >= 1060) w = 1280, h = 960;
        else if (dm.w >= 1060 && dm.h >= 820) w = 960, h = 720;
        if (dm.refresh_rate > 0) frame_time_ = std::chrono::nanoseconds(1'000'000'000LL / dm.refresh_rate);
    }
    window_ = SDL_CreateWindow("GLIMMERWICK #13", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    SDL_ShowCursor(SDL_DISABLE);  // the magazine draws its own pointer
    present();
}

void SdlHost::open_audio() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound card: silence
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audio_spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!audio_) return;
    // Room for a whole callback's worth of the fastest mixing rate, in stereo.
    audio_render_.resize(size_t(audio_spec_.samples) * 2 * 41144 / size_t(audio_spec_.freq) * 2 + 4096);
    SDL_PauseAudioDevice(audio_, 0);
}

void SdlHost::audio_callback(void* self, Uint8* stream, int len) {
    static_cast<SdlHost*>(self)->fill_audio(stream, len);
}

void SdlHost::fill_audio(Uint8* stream, int len) {
    auto& m = machine::the_machine();
    if (!m.sound_playing()) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    // The device plays at the timer's rate; the card gets it resampled.
    const uint32_t rate = m.timer_rate();
    const int channels = m.sound_output().channels;
    if (!audio_stream_ || rate != stream_rate_ || channels != stream_channels_) {
        if (audio_stream_) SDL_FreeAudioStream(audio_stream_);
        audio_stream_ = SDL_NewAudioStream(AUDIO_U8, Uint8(channels), int(rate), audio_spec_.format,
                                           audio_spec_.channels, audio_spec_.freq);
        stream_rate_ = rate;
        stream_channels_ = channels;
        if (!audio_stream_) {
            std::memset(stream, 0, size_t(len));
            return;
        }
    }
    const int out_frame = SDL_AUDIO_BITSIZE(audio_spec_.format) / 8 * audio_spec_.channels;
    // The buffer lives with the host: the audio thread allocates nothing once it runs.
    const size_t most_frames = audio_render_.size() / 2;
    while (SDL_AudioStreamAvailable(audio_stream_) < len) {
        const int missing = (len - SDL_AudioStreamAvailable(audio_stream_)) / out_frame + 1;
        const size_t frames = std::min(size_t(double(missing) * rate / audio_spec_.freq) + 16, most_frames);
        m.render_sound(audio_render_.data(), frames);
        SDL_AudioStreamPut(audio_stream_, audio_render_.data(), int(frames * size_t(channels)));
    }
    SDL_AudioStreamGet(audio_stream_, stream, len);
}

void SdlHost::start_stdin_reader() {
    struct stat st;
    if (fstat(STDIN_FILENO, &st) != 0) return;
    const bool terminal = isatty(STDIN_FILENO);
    if (!terminal && !S_ISFIFO(st.st_mode) && !S_ISREG(st.st_mode)) return;
    if (terminal) make_terminal_raw();
    stdin_open_ = true;
    stdin_thread_ = std::thread([this] {
        auto deliver = [this](uint16_t key) {
            {
                std::lock_guard lock(stdin_lock_);
                stdin_keys_.push_back(key);
            }
            stdin_ready_.notify_one();
            SDL_Event wake{};
            wake.type = wake_event_;
            SDL_PushEvent(&wake);
        };
        std::string utf8;
        for (;;) {
            int c = read_stdin_byte();
            if (c < 0) break;
            if (c == 0x1B) {
                // A lone Esc is the key; Esc '[' or 'O' starts a terminal's key sequence.
                if (!stdin_has_byte_within(30)) {
                    deliver(keys::escape);
                    continue;
                }
                int intro = read_stdin_byte();
                if (intro != '[' && intro != 'O') {
                    deliver(keys::escape);
                    if (intro < 0) break;
                    c = intro;
                } else {
                    std::string body;
                    for (int b; stdin_has_byte_within(30) && (b = read_stdin_byte()) >= 0;) {
                        body += char(b);
                        if (b >= 0x40 && b <= 0x7E) break;
                    }
                    if (uint16_t key = escape_sequence_key(char(intro), body)) deliver(key);
                    continue;
                }
            }
            if (c == '\n' || c == '\r') {
                deliver(keys::enter);
                continue;
            }
            if (c == 0x7F) {
                deliver(keys::backspace);
                continue;
            }
            utf8 += char(c);
            // Wait for the rest of a multi-byte character.
            if (utf8.size() < std::max<size_t>(utf8::sequence_length(uint8_t(utf8[0])), 1)) continue;
            size_t pos = 0;
            const std::optional<uint8_t> code = cp437::from_utf8(utf8, pos);
            utf8.clear();
            if (code) deliver(keys::for_character(*code));
        }
        {
            std::lock_guard lock(stdin_lock_);
            stdin_open_ = false;
        }
        stdin_ready_.notify_one();
        SDL_Event wake{};
        wake.type = wake_event_;
        SDL_PushEvent(&wake);
    });
    stdin_thread_.detach();  // it may sit in read() until the process ends
}

void SdlHost::take_stdin_keys() {
    std::lock_guard lock(stdin_lock_);
    auto& m = machine::the_machine();
    while (!stdin_keys_.empty()) {
        m.push_key(stdin_keys_.front());
        stdin_keys_.pop_front();
    }
}

void SdlHost::text_output(uint8_t byte) {
    mirror_text_byte(text_pending_, byte);
    if (byte == '\n') flush_text();
}

void SdlHost::flush_text() {
    if (text_pending_.empty()) return;
    std::fwrite(text_pending_.data(), 1, text_pending_.size(), stdout);
    std::fflush(stdout);
    text_pending_.clear();
}

void SdlHost::wait_for_input() {
    flush_text();
    auto& m = machine::the_machine();
    present_if_due();
    if (window_) {
        // With the screen still to be shown, or a button held down (which counts as a new click
        // at every poll), come back by the next frame; otherwise sleep until something happens.
        int timeout = 500;
        if (m.take_screen_dirty()) {
            m.mark_screen_dirty();
            auto due = last_present_ + frame_time_ - Clock::now();
            timeout = int(std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(due).count(), 1, 500));
        } else if (buttons_ != 0) {
            timeout = int(std::chrono::ceil<std::chrono::milliseconds>(frame_time_).count());
        }
        pump_events(timeout);
    } else {
        std::unique_lock lock(stdin_lock_);
        if (stdin_keys_.empty() && !stdin_open_) {
            lock.unlock();
            restore_terminal();
            std::fprintf(stderr, "QZ#13.EXE: no key can come: there is no window and standard input has ended\n");
            throw machine::ProcessExit{2};
        }
        stdin_ready_.wait_for(lock, std::chrono::milliseconds(500),
                              [this] { return !stdin_keys_.empty() || !stdin_open_; });
        lock.unlock();
        pump_events(0);  // Ctrl+C arrives as SDL's quit event even without a window
    }
    take_stdin_keys();
}

void SdlHost::pause(uint64_t nanoseconds) {
    auto& m = machine::the_machine();
    m.advance_clock(nanoseconds);
    // Short pauses add up: sleeping for each of them would cost more than it waits.
    pause_owed_ns_ += nanoseconds;
    if (pause_owed_ns_ < 4'000'000) return;
    const auto deadline = Clock::now() + std::chrono::nanoseconds(pause_owed_ns_);
    pause_owed_ns_ = 0;
    for (;;) {
        present_if_due();
        if (window_) pump_events(0);
        auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, frame_time_));
    }
    take_stdin_keys();
}

void SdlHost::pump_events(int timeout_ms) {
    SDL_Event e;
    if (timeout_ms > 0) {
        if (SDL_WaitEventTimeout(&e, timeout_ms)) handle_event(e);
    }
    while (SDL_PollEvent(&e)) handle_event(e);
}

ScreenRect SdlHost::screen_rect() const {
    int w = 640, h = 480;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return fit_screen(w, h);
}

void SdlHost::queue_mouse_at(int window_x, int window_y, uint8_t buttons) {
    machine::the_machine().queue_mouse(mouse_reading_at(screen_rect(), window_x, window_y, buttons));
}

void SdlHost::handle_event(const SDL_Event& e) {
    auto& m = machine::the_machine();
    switch (e.type) {
        case SDL_QUIT:
            m.close_requested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
                m.mark_screen_dirty();
            break;
        case SDL_MOUSEMOTION:
            queue_mouse_at(e.motion.x, e.motion.y, buttons_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const uint8_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                                : e.button.button == SDL_BUTTON_RIGHT ? 2
                                : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                       : 0;
            if (e.type == SDL_MOUSEBUTTONDOWN) buttons_ |= bit;
            else buttons_ &= uint8_t(~bit);
            queue_mouse_at(e.button.x, e.button.y, buttons_);
            break;
        }
        case SDL_TEXTINPUT: {
            const std::string text = e.text.text;
            for (size_t pos = 0; pos < text.size();) {
                const std::optional<uint8_t> c = cp437::from_utf8(text, pos);
                if (c && *c != 0) m.push_key(keys::for_character(*c));
            }
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = e.key.keysym.mod & KMOD_ALT;
            if (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
                if (!e.key.repeat) toggle_fullscreen();
            } else if (k == SDLK_F12) {
                if (!e.key.repeat) save_screenshot();
            } else if (k == SDLK_ESCAPE) {
                m.push_key(keys::escape);
            } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                m.push_key(keys::enter);
            } else if (k == SDLK_BACKSPACE) {
                m.push_key(keys::backspace);
            } else if (k == SDLK_TAB) {
                m.push_key(keys::tab);
            } else if (k >= SDLK_F1 && k <= SDLK_F11) {
                m.push_key(keys::function(int(k - SDLK_F1) + 1));
            } else if (k == SDLK_UP) {
                m.push_key(keys::up);
            } else if (k == SDLK_DOWN) {
                m.push_key(keys::down);
            } else if (k == SDLK_LEFT) {
                m.push_key(keys::left);
            } else if (k == SDLK_RIGHT) {
                m.push_key(keys::right);
            }
            break;
        }
        default:
            break;
    }
}

void SdlHost::present_if_due() {
    if (!window_) return;
    auto& m = machine::the_machine();
    if (Clock::now() - last_present_ < frame_time_) return;
    if (!m.take_screen_dirty()) return;
    present();
}

void SdlHost::present() {
    machine::render_frame(machine::the_machine(), frame_);
    if (!texture_ || texture_w_ != frame_.width || texture_h_ != frame_.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame_.width,
                                     frame_.height);
        texture_w_ = frame_.width;
        texture_h_ = frame_.height;
    }
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The 4:3 rectangle in the renderer's own pixels, which differ from window units on HiDPI.
    int ow, oh, ww, wh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    const ScreenRect r = screen_rect();
    const SDL_Rect dst{r.x * ow / ww, r.y * oh / wh, r.w * ow / ww, r.h * oh / wh};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    last_present_ = Clock::now();
}

void SdlHost::toggle_fullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    machine::the_machine().mark_screen_dirty();
}

void SdlHost::save_screenshot() {
    // The next free QZ13-NNNN.png in the current directory.
    char name[32];
    for (int n = 1; n < 10000; ++n) {
        std::snprintf(name, sizeof name, "QZ13-%04d.png", n);
        struct stat st;
        if (stat(name, &st) != 0) break;
    }
    machine::Frame frame;
    machine::render_frame(machine::the_machine(), frame);
    std::string error;
    if (write_png(name, frame, &error)) std::fprintf(stderr, "QZ#13.EXE: screen saved as %s\n", name);
    else std::fprintf(stderr, "QZ#13.EXE: cannot save the screen: %s\n", error.c_str());
}
