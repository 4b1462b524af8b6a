#include "host/sdl/video.h"

#include <SDL_syswm.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/png_writer.h"
#include "host/sdl/held_stderr.h"
#include "machine/machine.h"

namespace {

// The window cannot be set up: one line naming SDL's error, and the process ends.
[[noreturn]] void setup_failed(const char* what) {
    std::fprintf(stderr, "QZ#13.EXE: cannot set up the window (%s): %s\n", what, SDL_GetError());
    throw machine::ProcessExit{window_setup_failed};
}

// Xlib ends the process when the connection to the display breaks, after a message of its own;
// we carry on without the window instead, so that the magazine leaves through its exit sequence.
std::atomic<bool> display_lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
int keep_quiet(Display*) {
    return 0;
}
void note_lost(Display*, void*) {
    display_lost = true;
}
#endif

}  // namespace

bool Video::open(const WindowIcon& icon) {
    // The window's class: a plain name, unless the user gave one.
    setenv("SDL_VIDEO_X11_WMCLASS", "glimmerwick13", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "glimmerwick13", 0);
    HeldStderr held;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No display is no news, unless the user asked for a driver by name.
        held.release(asked != nullptr);
        if (asked)
            std::fprintf(stderr, "QZ#13.EXE: the video driver %s cannot start: %s\n", asked,
                         SDL_GetError());
        return false;
    }
    // Only a real display counts: SDL's offscreen and dummy drivers are not one unless the
    // user asked for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver ||
        (!asked && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")))) {
        held.release(false);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The first size: the largest whole multiple of 640 x 480 that the desktop has room for,
    // so that the menu and the pictures start with every pixel the same size.
    int k = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        k = std::max(1, std::min(usable.w / 640, usable.h / 480));
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0)
        frame_time_ = std::chrono::nanoseconds(1'000'000'000LL / dm.refresh_rate);
    window_ = SDL_CreateWindow("GLIMMERWICK #13", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * k, 480 * k, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        held.release(true);
        setup_failed("no window");
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        held.release(true);
        setup_failed("no renderer");
    }
    held.release(false);
    if (icon.pixels) {
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(icon.pixels), icon.size, icon.size, 32, icon.size * 4,
                SDL_PIXELFORMAT_ABGR8888)) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }
    SDL_ShowCursor(SDL_DISABLE);  // the magazine draws its own pointer
    watch_connection();
    present();
    return true;
}

void Video::watch_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(keep_quiet);
        XSetIOErrorExitHandler(info.info.x11.display, note_lost, nullptr);
    }
#endif
}

bool Video::lost() const {
    return display_lost;
}

void Video::close() {
    // Without its display SDL's objects cannot be taken apart: the process ends anyway.
    if (!lost()) {
        if (multiple_) SDL_DestroyTexture(multiple_);
        if (frame_texture_) SDL_DestroyTexture(frame_texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    multiple_ = frame_texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void Video::present_if_due() {
    if (!is_open() || Clock::now() < next_frame()) return;
    if (machine::the_machine().take_screen_dirty()) present();
}

SDL_Texture* Video::texture(SDL_Texture*& t, int access, int w, int h) {
    int tw = 0, th = 0;
    if (t && (SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    if (!t) t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, w, h);
    if (!t) setup_failed("no texture");
    return t;
}

void Video::present() {
    if (!is_open()) return;
    machine::render_frame(machine::the_machine(), frame_);
    texture(frame_texture_, SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
    SDL_UpdateTexture(frame_texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
    // The 4:3 rectangle in the renderer's own pixels, which differ from window units on HiDPI.
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const ScreenRect r = fit_screen(ow, oh);
    draw_sharp(SDL_Rect{r.x, r.y, r.w, r.h});
    SDL_RenderPresent(renderer_);
    last_present_ = Clock::now();
}

void Video::draw_sharp(const SDL_Rect& dst) {
    const int w = frame_.width, h = frame_.height;
    const int kx = std::max(1, dst.w / w), ky = std::max(1, dst.h / h);
    const bool whole = dst.w == w * kx && dst.h == h * ky;
    SDL_Texture* source = frame_texture_;
    if (!whole && (kx > 1 || ky > 1) && SDL_RenderTargetSupported(renderer_)) {
        source = texture(multiple_, SDL_TEXTUREACCESS_TARGET, w * kx, h * ky);
        SDL_SetRenderTarget(renderer_, multiple_);
        SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_SetTextureScaleMode(source, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
}

ScreenRect Video::screen_rect() const {
    int w = 640, h = 480;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return fit_screen(w, h);
}

void Video::toggle_fullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    machine::the_machine().mark_screen_dirty();
}

void Video::save_screenshot() {
    // An installed magazine runs in its own folder, which the user cannot write: the launcher
    // names another.
    const char* dir = std::getenv("QZ13_SCREENSHOT_DIR");
    const std::string folder = dir && *dir ? std::string(dir) + "/" : "";
    std::string name;
    for (int n = 1; n < 10000; ++n) {
        char file[16];
        std::snprintf(file, sizeof file, "QZ13-%04d.png", n);
        name = folder + file;
        struct stat st;
        if (stat(name.c_str(), &st) != 0) break;
    }
    machine::Frame frame;
    machine::render_frame(machine::the_machine(), frame);
    std::string error;
    if (write_png(name, frame, &error))
        std::fprintf(stderr, "QZ#13.EXE: screen saved as %s\n", name.c_str());
    else
        std::fprintf(stderr, "QZ#13.EXE: cannot save the screen: %s\n", error.c_str());
}
