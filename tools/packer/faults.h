// Faults found while packing: all of them are collected and printed together, one a line,
// each naming the file and the line (and the column where it helps).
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
    bool empty() const { return messages.empty(); }
};

}  // namespace packer
