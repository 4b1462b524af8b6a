#include "host/sdl/video.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/png_writer.h"
#include "machine/machine.h"

namespace {

// The window cannot be set up: one line naming SDL's error, and the process ends.
[[noreturn]] void setup_failed(const char* what) {
    std::fprintf(stderr, "QZ#13.EXE: cannot set up the window (%s): %s\n", what, SDL_GetError());
    throw machine::ProcessExit{window_setup_failed};
}

}  // namespace

bool Video::open() {
    // Only a real display counts: SDL's offscreen and dummy drivers are not one unless the
    // user asked for them by name.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver ||
        (!asked && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels
    // Twice the 640 x 480 screen when the display has room for it.
    int w = 640, h = 480;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
        if (dm.w >= 1400 && dm.h >= 1060)
            w = 1280, h = 960;
        else if (dm.w >= 1060 && dm.h >= 820)
            w = 960, h = 720;
        if (dm.refresh_rate > 0)
            frame_time_ = std::chrono::nanoseconds(1'000'000'000LL / dm.refresh_rate);
    }
    window_ = SDL_CreateWindow("GLIMMERWICK #13", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                               h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) setup_failed("no window");
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) setup_failed("no renderer");
    SDL_ShowCursor(SDL_DISABLE);  // the magazine draws its own pointer
    present();
    return true;
}

void Video::close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void Video::present_if_due() {
    if (!window_ || Clock::now() < next_frame()) return;
    if (machine::the_machine().take_screen_dirty()) present();
}

void Video::present() {
    machine::render_frame(machine::the_machine(), frame_);
    if (!texture_ || texture_w_ != frame_.width || texture_h_ != frame_.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     frame_.width, frame_.height);
        if (!texture_) setup_failed("no texture");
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
    const SDL_Rect r = screen_rect();
    const SDL_Rect dst{r.x * ow / ww, r.y * oh / wh, r.w * ow / ww, r.h * oh / wh};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    last_present_ = Clock::now();
}

SDL_Rect Video::screen_rect() const {
    int w = 640, h = 480;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    // The largest 4:3 rectangle, centred.
    int rw = w, rh = w * 3 / 4;
    if (rh > h) rh = h, rw = h * 4 / 3;
    return {(w - rw) / 2, (h - rh) / 2, rw, rh};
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
