// Standard error held in a file of its own while SDL starts a subsystem: what SDL and the
// libraries it loads say about the environment reaches the terminal only when it matters.
#pragma once

#include <unistd.h>

#include <cstdio>

class HeldStderr {
  public:
    HeldStderr() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ ? dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) {
            dup2(fileno(held_), STDERR_FILENO);
        } else if (held_) {
            std::fclose(held_);
        }
    }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;
    ~HeldStderr() { release(false); }

    // Standard error back; what was said while held is printed when it matters, else dropped.
    void release(bool matters) {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        if (matters) {
            std::rewind(held_);
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;)
                std::fwrite(buffer, 1, n, stderr);
        }
        std::fclose(held_);
    }

  private:
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};
