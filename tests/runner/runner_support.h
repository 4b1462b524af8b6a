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

    // Runs qz13-headless with the script; the trace is read back into trace().
    CommandResult run(const std::string& script, const std::string& options = "");
    const std::vector<std::string>& trace() const { return trace_; }
    // The trace without "dac N" and "script ..." lines.
    std::vector<std::string> events() const;

  private:
    TempDir dir_;
    std::vector<std::string> trace_;
};

// Index of the first event equal to e, or -1.
int find_event(const std::vector<std::string>& events, const std::string& e);
