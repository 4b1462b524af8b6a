// The headless runner compiled to WebAssembly and run under Node is the same program as the
// native one: the same output, trace, snapshots and recordings, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "runner/runner_support.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> pngs_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

std::string node_runner() {
    const std::string js = std::string(QZ13_WEB_BUILD) + "/qz13-headless.js";
    if (!fs::exists(js)) return "";
    // Node's own fetch confuses the loader of Debian's emscripten.
    return shell_quote(QZ13_NODE) + " --no-experimental-fetch " + shell_quote(js);
}

std::string screenshots_script() {
    return read_text(std::string(QZ13_SOURCE_DIR) + "/docs/screenshots.script");
}

}  // namespace

TEST(HeadlessUnderNode, SameOutputTraceSnapshotsAndRecordingsAsNative) {
    const std::string node = node_runner();
    ASSERT_FALSE(node.empty()) << QZ13_WEB_BUILD
                               << "/qz13-headless.js is missing: make web builds it";
    // The screenshots' walk with other answers to the set-up dialogue.
    const auto answering = [](const std::string& answers) {
        std::string script = screenshots_script();
        return script.replace(script.find("key 1\nkey 9\n"), 12, answers);
    };
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"docs/screenshots.script", screenshots_script()},
        {"two Covox for stereo at 4,000 Hz", answering("key 5\nkey 1\n")},
        {"the Sound Blaster Pro and its filter at 20,000 Hz", answering("key 6\nkey 5\nkey 4\n")},
        {"the PC speaker at 10,000 Hz", answering("key 4\nkey 2\n")},
        {"the whole issue, every entry photographed", whole_issue_walk(true).script},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder native, wasm;
        const std::string recordings = "--wav sound.wav --listen heard.wav";
        const CommandResult expected = native.run(c.script, recordings);
        const CommandResult got = wasm.run(c.script, recordings, node);
        ASSERT_EQ(expected.exit_code, 0) << expected.output;
        EXPECT_EQ(got.exit_code, expected.exit_code);
        EXPECT_EQ(got.output, expected.output);
        EXPECT_EQ(wasm.trace(), native.trace());
        const std::set<std::string> snaps = pngs_in(native.path());
        EXPECT_FALSE(snaps.empty());
        EXPECT_EQ(pngs_in(wasm.path()), snaps);
        for (const std::string& name : snaps)
            EXPECT_TRUE(read_bytes(wasm / name) == read_bytes(native / name)) << name;
        // What the device played, and what the listener heard through the output stage.
        for (const char* name : {"sound.wav", "heard.wav"}) {
            const std::vector<uint8_t> sound = read_bytes(native / name);
            EXPECT_GT(sound.size(), 44u + 40000u) << name;  // at least a second of music
            EXPECT_TRUE(read_bytes(wasm / name) == sound) << name;
        }
    }
}
