#include "runner/window_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// --- the screen memory: an XWD file, its header of big-endian words, then the pixels ---

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

ScreenMemory::ScreenMemory(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 100) {
        if (fd >= 0) close(fd);
        return;
    }
    size_ = size_t(st.st_size);
    map_ = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map_ == MAP_FAILED) {
        map_ = nullptr;
        return;
    }
    const auto* h = static_cast<const uint8_t*>(map_);
    const uint32_t header_size = be32(h), bits_per_pixel = be32(h + 44), colours = be32(h + 76);
    width_ = int(be32(h + 16));
    height_ = int(be32(h + 20));
    bytes_per_line_ = be32(h + 48);
    const size_t start = header_size + size_t(colours) * 12;
    // 32 bits a pixel, least significant byte first, as Xvfb keeps a 24-bit screen.
    if (bits_per_pixel != 32 || be32(h + 28) != 0 ||
        start + bytes_per_line_ * size_t(height_) > size_)
        return;
    pixels_ = h + start;
}

ScreenMemory::~ScreenMemory() {
    if (map_) munmap(map_, size_);
}

uint32_t ScreenMemory::at(int x, int y) const {
    const uint8_t* p = pixels_ + size_t(y) * bytes_per_line_ + size_t(x) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

RgbImage ScreenMemory::grab(int x, int y, int w, int h) const {
    RgbImage img;
    img.width = w;
    img.height = h;
    img.pixels.reserve(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) img.pixels.push_back(at(x + col, y + row));
    return img;
}

// --- the display ---

VirtualDisplay::VirtualDisplay(bool window_manager) {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server resets when its last client leaves, and a client that connects
        // meanwhile is turned away; xdotool comes and goes while the program connects.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-fbdir",
               dir_.path().c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (auto end = Clock::now() + ceiling;
         Clock::now() < end && number.find('\n') == number.npos;) {
        if (poll(&p, 1, 1000) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    close(fds[0]);
    if (number.find('\n') == number.npos) return;
    screen_ = std::make_unique<ScreenMemory>(dir_ / "Xvfb_screen0");
    if (!screen_->ok()) return;
    display_ = ":" + number.substr(0, number.find('\n'));
    if (!window_manager) return;
    window_manager_ = fork();
    if (window_manager_ == 0) {
        setenv("DISPLAY", display_.c_str(), 1);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Ready once it has claimed the screen and tells which desktop is in view.
    if (!eventually([this] { return xdo("get_desktop").exit_code == 0; })) display_.clear();
}

VirtualDisplay::~VirtualDisplay() {
    for (pid_t pid : {window_manager_, server_}) {
        if (pid <= 0) continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

CommandResult VirtualDisplay::xdo(const std::string& args) const {
    return run_command("DISPLAY=" + display_ + " xdotool " + args);
}

void VirtualDisplay::kill_server() {
    if (server_ <= 0) return;
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

RgbImage runner_screen(const std::string& built, const std::string& script) {
    IssueFolder issue(built);
    issue.run(script + "snap expected\n");
    return read_png(issue / "expected.png");
}

// --- the program ---

Program::Program(const VirtualDisplay& x, const IssueFolder& issue, const std::string& keys,
                 const std::vector<std::pair<std::string, std::string>>& environment,
                 const std::string& executable)
    : x_(x), issue_(issue) {
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(issue.path().c_str()) != 0) _exit(127);
        setenv("DISPLAY", x.name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL loads the X11 and GL libraries at run time and unloads them at the end; what
        // they leave allocated shows as leaks with no stack to tell them apart by.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        int pipefd[2];
        if (pipe(pipefd) != 0) _exit(127);
        if (write(pipefd[1], keys.data(), keys.size()) != ssize_t(keys.size())) _exit(127);
        // The write end stays open in no one but us: keep standard input open for the run.
        dup2(pipefd[0], STDIN_FILENO);
        if (!freopen("stdout.txt", "w", stdout) || !freopen("stderr.txt", "w", stderr)) _exit(127);
        const std::string path = "./" + executable;
        execl(path.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The window, unless the program ends first.
    eventually([this] {
        // SDL may make windows of its own on the way: the one shown is the magazine's.
        CommandResult r = x_.xdo("search --onlyvisible --name 'GLIMMERWICK #13'");
        if (r.exit_code == 0) window_ = r.output.substr(0, r.output.find('\n'));
        return !window_.empty() || ended();
    });
}

Program::~Program() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Program::ended() {
    int status;
    if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return ended_;
}

int Program::wait_exit() {
    eventually([this] { return ended(); }, 20ms);
    return ended_ ? exit_code_ : -1;
}

RgbImage Program::screenshot() {
    namespace fs = std::filesystem;
    auto saved = [this] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(issue_.path()))
            n += entry.path().filename().string().rfind("QZ13-", 0) == 0;
        return n;
    };
    const int before = saved();
    // SDL takes a press that comes right after the last release, both without a time, for the
    // key held down: it sees no new press, so one is sent again when nothing came of it.
    RgbImage shot;
    eventually([&] {
        key("F12");
        if (!eventually([&] { return saved() > before; }, 20ms, 5s)) return false;
        char name[32];
        std::snprintf(name, sizeof name, "QZ13-%04d.png", before + 1);
        return eventually([&] { return (shot = read_png(issue_ / name)).width > 0; }, 20ms, 5s);
    });
    return shot;
}

bool Program::shows(const std::function<bool(const RgbImage&)>& check) {
    return eventually([&] { return check(screenshot()); }, 200ms);
}

bool Program::shows(const RgbImage& expected) {
    return shows([&](const RgbImage& shot) {
        if (shot.width != expected.width || shot.height != expected.height) return false;
        // Where the desktop pointer came over the window the program draws its own: the one
        // place allowed to differ, the pointer's 16 x 16.
        int left = shot.width, right = -1, top = shot.height, bottom = -1;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (shot.at(x, y) != expected.at(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right - left < 16 && bottom - top < 16;
    });
}

Program::Geometry Program::geometry() const {
    std::istringstream in(x_.xdo("getwindowgeometry --shell " + window_).output);
    Geometry g;
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (name == "X") g.x = value;
        if (name == "Y") g.y = value;
        if (name == "WIDTH") g.width = value;
        if (name == "HEIGHT") g.height = value;
    }
    return g;
}

void Program::resize(int width, int height) {
    x_.xdo("windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
}

void Program::point_at(int width, int height, int x, int y) {
    resize(width, height);
    const Geometry r = picture_in(width, height);
    const int wx = r.x + int(std::floor((x + 0.5) * r.width / 640.0));
    const int wy = r.y + int(std::floor((y + 0.5) * r.height / 480.0));
    x_.xdo("mousemove --window " + window_ + " " + std::to_string(wx) + " " + std::to_string(wy));
}

void Program::click() {
    x_.xdo("click --window " + window_ + " 1");
}

void Program::key(const std::string& k) {
    x_.xdo("key --window " + window_ + " " + k);
}

void Program::key_in_focus(const std::string& k) {
    x_.xdo("windowactivate --sync " + window_ + " key " + k);
}

Program::Geometry picture_in(int w, int h) {
    int rw = w, rh = w * 3 / 4;
    if (rh > h) rh = h, rw = h * 4 / 3;
    return {(w - rw) / 2, (h - rh) / 2, rw, rh};
}

bool pointer_drawn_at(const RgbImage& shot, int x, int y) {
    if (shot.width != 640 || shot.height != 480) return false;
    for (int c = 0; c < 16; ++c)
        if (shot.at(x + c, y + 9) != 0xA6A669u) return false;
    return true;
}
