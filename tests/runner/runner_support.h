// Running the built programs of issue #13 in a folder of their own.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

// A copy of a built issue's program files in a temporary folder, so that a test may damage
// them: build/issue (issue #13) unless another is named.
class IssueFolder {
  public:
    explicit IssueFolder(const std::string& built = QZ13_ISSUE_OUT);
    std::string path() const { return dir_.path().string(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }

    // Runs qz13-headless with the script (or another runner given as a command); the trace is
    // read back into trace().
    CommandResult run(const std::string& script, const std::string& options = "",
                      const std::string& runner = "./qz13-headless");
    const std::vector<std::string>& trace() const { return trace_; }
    // The trace without "dac N" and "script ..." lines.
    std::vector<std::string> events() const;

  private:
    TempDir dir_;
    std::vector<std::string> trace_;
};

// Index of the first event equal to e, or -1.
int find_event(const std::vector<std::string>& events, const std::string& e);

// Issue #13 (as the build made it) read from cover to cover: the dialogue, then every entry
// of every section opened, every article paged to its end and past it, every picture shown,
// back to the menu each time, and the DOS button. With snapshots, a snap of every entry opened.
struct IssueWalk {
    std::string script;
    size_t entries = 0;
    int articles = 0;
    int pictures = 0;
};
IssueWalk whole_issue_walk(bool snapshots = false);
