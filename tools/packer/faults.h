// Faults found while packing: all of them are collected and printed together, one a line,
// each naming the file and the line (and the column where it helps). Warnings are printed the
// same way but refuse nothing.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace packer {

// Joins anything streamable into one string.
template <typename... Parts>
std::string cat(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

struct Faults {
    std::vector<std::string> messages;
    // What packs but may not be what the author meant; printed, and nothing is refused.
    std::vector<std::string> warnings;

    void at(std::string_view file, int line, std::string_view message) {
        messages.push_back(cat(file, ':', line, ": ", message));
    }
    void at(std::string_view file, int line, int column, std::string_view message) {
        messages.push_back(cat(file, ':', line, ':', column, ": ", message));
    }
    // For faults that belong to no line, such as a manifest that cannot be read.
    void in(std::string_view file, std::string_view message) {
        messages.push_back(cat(file, ": ", message));
    }
    // Once for each file, however many entries name it.
    void warn(std::string_view file, std::string_view message) {
        std::string warning = cat(file, ": warning: ", message);
        for (const std::string& w : warnings)
            if (w == warning) return;
        warnings.push_back(std::move(warning));
    }
    bool empty() const { return messages.empty(); }
};

}  // namespace packer
