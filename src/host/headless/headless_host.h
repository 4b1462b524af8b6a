// The headless host: the machine on a virtual clock, input from a script, PNG snapshots, a
// trace of what the platform saw, and recordings of the sound device and of what the listener
// hears through the hosts' output stage.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>

#include "host/common/output_stage.h"
#include "host/headless/wav_writer.h"
#include "machine/machine.h"

struct HeadlessOptions {
    std::string trace_path;  // empty: no trace
    std::string snapshot_dir = ".";
    std::string wav_path;     // empty: no recording of what the sound device plays
    std::string listen_path;  // empty: no recording of what the listener hears
    bool vga = true;          // false: the video BIOS does not answer as a VGA
};

// The script ran out while the program waited for input.
struct ScriptEnded {};

class HeadlessHost : public machine::Host {
  public:
    HeadlessHost(std::istream& script, std::ostream& out, const HeadlessOptions& options);
    ~HeadlessHost() override;

    void wait_for_input() override;
    void pause(uint64_t nanoseconds) override;
    void text_output(uint8_t byte) override;
    void trace(std::string_view event) override;

    // A fault of the script or of an output file, to be reported before the run ends.
    struct Error {
        std::string message;
    };

  private:
    static constexpr uint32_t listen_rate = 48000;

    void run_line(const std::string& line);
    void advance(uint64_t nanoseconds);
    void record_device(uint64_t nanoseconds);
    void record_listener(uint64_t nanoseconds);

    std::istream& script_;
    std::ostream& out_;
    HeadlessOptions options_;
    std::ofstream trace_;
    WavWriter wav_{8};
    WavWriter listen_{16};
    OutputStage stage_{listen_rate};
    bool recording_ = false;
    bool listening_ = false;
    double pending_frames_ = 0;  // the fraction of a sample frame not yet rendered
    int line_number_ = 0;
};

// Runs the whole program under a headless host on the machine. Prints "exit N" and returns N
// when the program ends, prints "script ended" and returns 3 when the script runs out while the
// program waits, and returns 2 after a message on err when the script or an output is faulty.
int run_headless(std::istream& script, std::ostream& out, std::ostream& err,
                 const HeadlessOptions& options);
