#include "packer/source.h"

#include <algorithm>
#include <cstdio>

#include "codec/cp437.h"
#include "codec/utf8.h"

namespace packer {

namespace {

// A C++ string literal of code page 437 bytes; octal escapes, because a hex escape would run
// on into a following letter.
template <typename Bytes>
std::string literal(const Bytes& bytes) {
    std::string out = "\"";
    for (const auto ch : bytes) {
        const uint8_t b = uint8_t(ch);
        if (b == 0) break;
        if (b == '"' || b == '\\' || b == '?') {
            out += '\\';
            out += char(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", b);
            out += esc;
        }
    }
    return out + '"';
}

// What the screen shows, for the comments.
template <typename Bytes>
std::string shown(const Bytes& bytes) {
    std::string out;
    for (const auto ch : bytes) {
        if (ch == 0) break;
        utf8::append(out, cp437::to_unicode(uint8_t(ch)));
    }
    return out;
}

std::string le32_bytes(const uint8_t* p) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{0x%02X, 0x%02X, 0x%02X, 0x%02X}", p[0], p[1], p[2], p[3]);
    return buf;
}

const char* kind_name(uint8_t kind) {
    switch (kind) {
        case NotSelectable:
            return "NotSelectable";
        case Article:
            return "Article";
        case Picture:
            return "Picture";
        case Inert:
            return "Inert";
    }
    return "NotSelectable";
}

void section_table(std::string& out, const Table& table) {
    out += "const SectionTable section_table = {\n";
    for (int s = 0; s < section_count; ++s) {
        out += cat("    {\n        // section ", s, "\n");
        for (int i = 0; i < items_per_section; ++i) {
            const MenuItem& m = table[s][i];
            out += cat("        /* ", s, '.', i < 10 ? "0" : "", i, " */ ");
            if (m.marker == 0) {
                out += "{\"\", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},  // empty\n";
                continue;
            }
            char marker[8];
            std::snprintf(marker, sizeof marker, "0x%02X", m.marker);
            out += cat('{', literal(m.title), ", ", marker, ", ", kind_name(m.kind), ", ",
                       le32_bytes(m.content_offset), ", ", le32_bytes(m.packed_length), "},");
            // The closing quote keeps a title that ends in a backslash from running on.
            out += cat("  // \"", shown(m.title), '"');
            if (const uint32_t length = read_le32(m.packed_length))
                out += cat(" at ", read_le32(m.content_offset), ", ", length, " bytes");
            out += '\n';
        }
        out += s + 1 < section_count ? "    },\n" : "    },\n};\n";
    }
}

}  // namespace

std::string generate_source(const Issue& issue) {
    std::string out;
    out.reserve(issue.background.size() * 6 + 100000);
    out +=
        "// The issue's data, made by qz13-pack from the issue's manifest.txt. Do not edit:\n"
        "// change the issue and pack it again.\n"
        "#include \"data/builtin.h\"\n\n";

    out += cat("// The store is ", issue.store.size(),
               " bytes at the end of the program file.\n"
               "const int32_t content_store_offset = -",
               issue.store.size(), ";\n");
    out += cat("const uint32_t opening_picture_offset = ", issue.opening_offset, ";\n\n");

    section_table(out, issue.table);

    out +=
        "\n// Every stream's unpacked size and CRC-32, in store order.\n"
        "const StreamCheck stream_checks[] = {\n";
    for (const StreamCheck& c : issue.checks) {
        char line[80];
        std::snprintf(line, sizeof line, "    {%u, %u, 0x%08X},\n", c.offset, c.unpacked_size,
                      c.crc32);
        out += line;
    }
    out +=
        "};\nconst uint32_t stream_check_count = sizeof stream_checks / sizeof stream_checks[0];\n";

    out += "\nconst char credits_box[20][61] = {\n";
    for (const auto& line : issue.credits) out += cat("    ", literal(line), ",\n");
    out += "};\n";

    out += "\n// The menu background, 640 x 480.\nconst uint8_t background_pcx[] = {\n";
    for (size_t i = 0; i < issue.background.size(); i += 16) {
        out += "   ";
        for (size_t j = i; j < std::min(i + 16, issue.background.size()); ++j) {
            // Not snprintf: the background is tens of thousands of bytes.
            static constexpr char digits[] = "0123456789ABCDEF";
            const uint8_t b = issue.background[j];
            const char text[] = {' ', '0', 'x', digits[b >> 4], digits[b & 15], ','};
            out.append(text, sizeof text);
        }
        out += '\n';
    }
    out += "};\nconst uint32_t background_pcx_size = sizeof background_pcx;\n";

    out += "\nconst Palette menu_palette = {{\n";
    for (int colour = 0; colour < 256; colour += 8) {
        out += "   ";
        for (int c = colour; c < colour + 8; ++c) {
            char rgb[24];
            std::snprintf(rgb, sizeof rgb, " %2d, %2d, %2d,", issue.palette[c * 3],
                          issue.palette[c * 3 + 1], issue.palette[c * 3 + 2]);
            out += rgb;
        }
        out += cat("  // ", colour, '-', colour + 7, '\n');
    }
    out += "}};\n";
    return out;
}

}  // namespace packer
