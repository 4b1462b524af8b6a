// Helpers shared by the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"

// Every wait in the tests is for a condition, with a ceiling generous enough for a busy machine.
inline constexpr std::chrono::seconds ceiling{60};

// Checks until the condition holds or the ceiling (or a shorter limit) passes.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds step = std::chrono::milliseconds(100),
                std::chrono::seconds limit = ceiling);

// A folder of its own under the system's temporary folder, removed afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string read_text(const std::string& path);

// What a command printed and how it ended.
struct CommandResult {
    int exit_code = -1;
    std::string output;  // standard output and standard error
};
// Runs a shell command in a folder.
CommandResult run_command(const std::string& command, const std::string& folder = ".");

// Quotes a word for the shell.
std::string shell_quote(const std::string& word);

// An RGB picture: from a PNG snapshot, or what pcxtoppm reads from a PCX file.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
RgbImage read_png(const std::string& path);
RgbImage read_ppm(const std::string& data);
// The picture as netpbm's pcxtoppm reads it.
RgbImage pcxtoppm(const std::string& pcx_path);

// A host for tests: records the trace, runs queued inputs when the program waits, and lets
// time pass on the machine's clock. When no input is left, it throws NoMoreInput.
class TestHost : public machine::Host {
  public:
    struct NoMoreInput {};
    TestHost();
    ~TestHost() override;
    void wait_for_input() override;
    void pause(uint64_t ns) override;
    void text_output(uint8_t byte) override { text += char(byte); }
    void trace(std::string_view event) override { events.emplace_back(event); }

    std::vector<std::string> events;
    std::string text;
    std::deque<std::function<void()>> inputs;
    std::function<void()> on_pause;  // runs at every pause (the fades pause after each entry)
    uint64_t paused_ns = 0;
    int waits = 0;
};
