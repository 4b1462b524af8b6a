// QZ#13.MOD that is no module file at all: huge, a pipe, a folder, a device. The magazine runs
// on in silence, at once, in the memory it needs without a module.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/runner_support.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
constexpr bool address_sanitizer = __has_feature(address_sanitizer);
#else
constexpr bool address_sanitizer = false;
#endif

struct Outcome {
    CommandResult result;
    long peak_kb = 0;
    std::vector<uint8_t> device;  // what the sound device played, after the WAV header
};

// The issue with music for two seconds. Under a ceiling of address space (AddressSanitizer
// needs terabytes of it, so not there) and of time: a run that hangs fails instead of waiting.
Outcome play(IssueFolder& issue) {
    const std::string script = "key 6\nkey 5\nkey 9\nkey 0\nclick 5 5\nwait 2\nclick 376 450\n";
    write_bytes(issue / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    const std::string limit = address_sanitizer ? "" : "ulimit -v 262144; ";
    Outcome r;
    r.result = run_command(limit +
                               "timeout 120 /usr/bin/time -o peak.txt -f %M ./qz13-headless "
                               "--trace trace.txt --wav device.wav script.txt",
                           issue.path());
    r.peak_kb = std::stol("0" + read_text(issue / "peak.txt"));
    const std::vector<uint8_t> wav = read_bytes(issue / "device.wav");
    if (wav.size() > 44) r.device.assign(wav.begin() + 44, wav.end());
    return r;
}

TEST(ModuleFile, WhatIsNoModuleFileIsSilenceAtOnceInTheMemoryOfNoModule) {
    IssueFolder issue;
    fs::remove(issue / "QZ#13.MOD");
    const Outcome none = play(issue);
    ASSERT_EQ(none.result.exit_code, 0) << none.result.output;
    ASSERT_GT(none.peak_kb, 0);

    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* opened;
    };
    const Case cases[] = {
        {"700 MB, sparse",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary).write("M.K.", 4);
             fs::resize_file(p, 700u << 20);
         },
         "ok"},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "fail"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "fail"},
        {"/dev/zero through a link",
         [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(issue / "QZ#13.MOD");
        c.make(issue / "QZ#13.MOD");
        const Outcome r = play(issue);
        EXPECT_EQ(r.result.exit_code, 0) << r.result.output;
        const std::string trace = read_text(issue / "trace.txt");
        EXPECT_NE(trace.find(std::string("open QZ#13.MOD ") + c.opened), std::string::npos);
        EXPECT_GT(r.device.size(), 41144u) << "the music ran, in silence";
        EXPECT_TRUE(
            std::all_of(r.device.begin(), r.device.end(), [](uint8_t v) { return v == 0x80; }));
        EXPECT_LE(r.peak_kb, none.peak_kb + 4096)
            << "kB at the peak; " << none.peak_kb << " without a module";
    }
}

}  // namespace
