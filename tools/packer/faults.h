// Faults found while packing: all of them are collected and printed together, one a line,
// each naming the file and the line (and the column where it helps). Warnings are printed the
// same way but refuse nothing.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace packer {

// One part of cat(): text and numbers appended directly (a stream for each of the many faults
// of a damaged file costs more than finding them), anything else as a stream writes it.
template <typename T>
void append_part(std::string& out, const T& part) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(part);
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                         std::is_same_v<T, unsigned char>) {
        out += char(part);  // as a stream writes them: the character
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(part);
    } else {
        std::ostringstream s;
        s << part;
        out += s.str();
    }
}

// About how long a part is written, so that cat() allocates once.
template <typename T>
size_t part_size(const T& part) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string_view(part).size();
    else
        return 20;  // a number's digits, or a guess
}

// Joins anything streamable into one string, as a stream would write it.
template <typename... Parts>
std::string cat(const Parts&... parts) {
    std::string out;
    out.reserve((size_t(0) + ... + part_size(parts)));
    (append_part(out, parts), ...);
    return out;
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
