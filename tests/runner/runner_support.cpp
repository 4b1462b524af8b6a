/*
 * Copies the built program files into a temporary folder, writes each script to script.txt there,
 * runs the headless runner in that folder and reads back the trace it leaves. The stored trace is
 * replaced on every run, so events() reflects only the latest run. whole_issue_walk builds its
 * cover-to-cover script from the entry kinds it reads out of the packer's generated source.
 */
#include "runner/runner_support.h"

#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

IssueFolder::IssueFolder(const std::string& built) {
    for (const char* name : {"QZ#13.EXE", "QZ#13.MOD", "qz13-headless"}) {
        fs::path from = fs::path(built) / name;
        // A file the build did not make is skipped, so the folder can lack a module or program.
        if (fs::exists(from)) fs::copy_file(from, dir_.path() / name);
    }
}

CommandResult IssueFolder::run(const std::string& script, const std::string& options,
                               const std::string& runner) {
    write_bytes(dir_ / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    // The runner runs inside the folder, so the relative trace.txt, the snapshots and script.txt
    // all resolve there.
    CommandResult r =
        run_command(runner + " --trace trace.txt --snapshots . " + options + " script.txt", path());
    // Cleared first, so trace_ holds only the lines of trace.txt as it is after this run.
    trace_.clear();
    std::istringstream in(read_text(dir_ / "trace.txt"));
    for (std::string line; std::getline(in, line);) trace_.push_back(line);
    return r;
}

std::vector<std::string> IssueFolder::events() const {
    std::vector<std::string> out;
    for (const std::string& e : trace_)
        if (e.rfind("dac ", 0) != 0 && e.rfind("script ", 0) != 0) out.push_back(e);
    return out;
}

int find_event(const std::vector<std::string>& events, const std::string& e) {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == e) return int(i);
    return -1;
}

namespace {

// The kinds of issue #13's entries, from the packer's generated source (one entry a line).
std::vector<std::string> entry_kinds() {
    std::vector<std::string> kinds;
    std::istringstream source(
        read_text(std::string(QZ13_BINARY_DIR) + "/gen/issue-13/issue_data.cpp"));
    const std::regex entry(R"(/\* \d\.\d\d \*/ \{.*, (NotSelectable|Article|Picture|Inert), )");
    std::smatch m;
    for (std::string line; std::getline(source, line);) {
        if (line.find("/* ") == std::string::npos || line.find(" */ {") == std::string::npos)
            continue;
        // A line that looks like an entry but fails the pattern still counts, as "Empty", so the
        // list keeps one slot per entry.
        kinds.push_back(std::regex_search(line, m, entry) ? m[1].str() : "Empty");
    }
    return kinds;
}

}  // namespace

IssueWalk whole_issue_walk(bool snapshots) {
    const std::vector<std::string> kinds = entry_kinds();
    IssueWalk walk;
    walk.entries = kinds.size();
    std::ostringstream s;
    s << "key 1\nkey 9\nkey 0\nclick 5 5\n";
    // Sections of 36 entries, two columns of 18 rows of 16 pixels from row 7: entry 20 is clicked
    // at x 368, y (7 + 2) * 16 + 4 = 148.
    for (size_t section = 0; section * 36 < kinds.size(); ++section) {
        for (size_t i = 0; i < 36 && section * 36 + i < kinds.size(); ++i) {
            const std::string& kind = kinds[section * 36 + i];
            s << "click " << (i < 18 ? 40 : 368) << ' ' << (7 + i % 18) * 16 + 4 << '\n';
            if (snapshots && (kind == "Article" || kind == "Picture"))
                s << "snap entry-" << section + 1 << '-' << i << '\n';
            // Entries of any other kind are clicked and get no further step.
            if (kind == "Article") {
                ++walk.articles;
                for (int page = 0; page < 40; ++page)
                    s << "click 100 450\n";  // to the end and past it
                s << "click 160 450\n";
            } else if (kind == "Picture") {
                ++walk.pictures;
                s << "click 5 5\n";
            }
        }
        s << "click 100 450\n";
    }
    s << "click 376 450\n";
    walk.script = s.str();
    return walk;
}
