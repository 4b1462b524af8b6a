#include "runner/runner_support.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

IssueFolder::IssueFolder(const std::string& built) {
    for (const char* name : {"QZ#13.EXE", "QZ#13.MOD", "qz13-headless"}) {
        fs::path from = fs::path(built) / name;
        if (fs::exists(from)) fs::copy_file(from, dir_.path() / name);
    }
}

CommandResult IssueFolder::run(const std::string& script, const std::string& options) {
    write_bytes(dir_ / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    CommandResult r = run_command(
        "./qz13-headless --trace trace.txt --snapshots . " + options + " script.txt", path());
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
