// A host for the fuzz targets: nothing to wait for, time passes at once, nothing is shown.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/machine.h"

class FuzzHost : public machine::Host {
  public:
    struct WaitedForInput {};
    void wait_for_input() override { throw WaitedForInput{}; }
    void pause(uint64_t) override {}
};

// The one machine of the process with a fuzz host, reset to power-on before each input (a reset
// clears only what the last input touched).
inline void fresh_machine() {
    static FuzzHost host;
    machine::the_machine().reset();
    machine::the_machine().attach(&host);
}

// A folder of our own in memory-backed storage to work in (the program opens its files by
// name), removed when the process ends.
inline void enter_scratch_folder(const char* name) {
    static std::filesystem::path dir;
    if (!dir.empty()) return;
    dir = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
    dir /= std::string(name) + "-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(dir.parent_path(), ec);
        std::filesystem::remove_all(dir, ec);
    });
}

// Block sizes for cutting an input the way explode would not: seeded by the input's size.
class Splitter {
  public:
    explicit Splitter(size_t seed) : state_(seed * 2654435761u + 1) {}
    size_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return 1 + (state_ >> 33) % 4096;
    }

  private:
    uint64_t state_;
};
