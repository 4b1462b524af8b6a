#include "host/sdl/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/sdl/terminal_keys.h"

namespace {

// How long the rest of an escape sequence may take before a lone Esc counts as the key.
constexpr int sequence_gap_ms = 30;

termios saved_termios;
int raw_fd = -1;

void make_raw(int fd) {
    if (raw_fd >= 0 || tcgetattr(fd, &saved_termios) != 0) return;
    termios raw = saved_termios;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return;
    raw_fd = fd;
    // Ctrl+C and a kill come to us as SDL's quit event, which leaves through the exit
    // procedure; the terminal is restored when the process ends whichever way it does.
    static bool registered = false;
    if (!registered) std::atexit(Terminal::restore);
    registered = true;
}

}  // namespace

void Terminal::restore() {
    if (raw_fd >= 0) tcsetattr(raw_fd, TCSANOW, &saved_termios);
    raw_fd = -1;
}

Terminal::~Terminal() {
    stop();
}

void Terminal::start(int fd, std::function<void()> arrived) {
    struct stat st;
    if (reader_.joinable() || fstat(fd, &st) != 0) return;
    const bool terminal = isatty(fd);
    if (!terminal && !S_ISFIFO(st.st_mode) && !S_ISREG(st.st_mode)) return;
    if (pipe2(wake_pipe_, O_CLOEXEC) != 0) return;
    if (terminal) make_raw(fd);
    arrived_ = std::move(arrived);
    reading_ = true;
    reader_ = std::thread([this, fd] { read_until_stopped(fd); });
}

void Terminal::stop() {
    if (!reader_.joinable()) return;
    const char byte = 0;
    while (write(wake_pipe_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    reader_.join();
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
    wake_pipe_[0] = wake_pipe_[1] = -1;
}

void Terminal::read_until_stopped(int fd) {
    std::string pending;  // the start of a key still coming
    bool settled = true;  // pending holds nothing that a quiet terminal would settle
    bool ended = false;
    auto deliver = [this, &pending](bool quiet) {
        TerminalKeys decoded = decode_terminal_keys(pending, quiet);
        pending.erase(0, decoded.used);
        if (decoded.keys.empty()) return;
        {
            std::lock_guard lock(lock_);
            keys_.insert(keys_.end(), decoded.keys.begin(), decoded.keys.end());
        }
        ready_.notify_all();
        arrived_();
    };
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        const int n = poll(fds, 2, settled ? -1 : sequence_gap_ms);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents != 0) break;
        if (n == 0) {
            deliver(true);
            settled = true;
            continue;
        }
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            // The input has ended: what is left of it is all there will be.
            deliver(true);
            ended = true;
            break;
        }
        pending.append(buffer, size_t(got));
        deliver(false);
        settled = pending.empty();
    }
    {
        std::lock_guard lock(lock_);
        reading_ = false;
    }
    ready_.notify_all();
    if (ended) arrived_();  // once stopped, nobody is told anything
}

std::vector<uint16_t> Terminal::take_keys() {
    std::lock_guard lock(lock_);
    std::vector<uint16_t> keys(keys_.begin(), keys_.end());
    keys_.clear();
    return keys;
}

bool Terminal::keys_may_come() {
    std::lock_guard lock(lock_);
    return reading_ || !keys_.empty();
}

void Terminal::wait(std::chrono::milliseconds most) {
    std::unique_lock lock(lock_);
    ready_.wait_for(lock, most, [this] { return !keys_.empty() || !reading_; });
}
