#include "mod.h"

#include <algorithm>
#include <stdexcept>

namespace modgen {

namespace {

constexpr const char* kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};

void put_text(std::vector<uint8_t>& out, const std::string& s, size_t width) {
    if (s.size() > width) throw std::runtime_error("name too long: " + s);
    for (size_t i = 0; i < width; ++i) out.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

void put_word(std::vector<uint8_t>& out, int v) {
    if (v < 0 || v > 0xFFFF) throw std::runtime_error("value does not fit a word");
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v & 0xFF));
}

}  // namespace

int note_index(const std::string& name) {
    if (name.size() == 3) {
        for (int n = 0; n < 12; ++n) {
            if (name.compare(0, 2, kNoteNames[n]) != 0) continue;
            int octave = name[2] - '0';
            if (octave >= 1 && octave <= 3) return (octave - 1) * 12 + n;
        }
    }
    throw std::runtime_error("not a playable note: " + name);
}

std::string note_name(int index) {
    if (index < 0 || index >= int(kPeriods.size())) throw std::runtime_error("note out of range");
    return std::string(kNoteNames[index % 12]) + char('1' + index / 12);
}

std::vector<uint8_t> encode_mod(const Module& m) {
    std::vector<uint8_t> out;
    put_text(out, m.title, 20);
    for (const Sample& s : m.samples) {
        if (s.data.size() % 2 || s.data.size() > 2 * 0xFFFF)
            throw std::runtime_error("bad sample length: " + s.name);
        if (s.loop_start % 2 || s.loop_length % 2 ||
            size_t(s.loop_start + s.loop_length) > s.data.size())
            throw std::runtime_error("bad loop: " + s.name);
        if (s.volume < 0 || s.volume > 64) throw std::runtime_error("bad volume: " + s.name);
        put_text(out, s.name, 22);
        put_word(out, int(s.data.size() / 2));
        out.push_back(0);  // finetune
        out.push_back(uint8_t(s.volume));
        // A one-shot repeats its first (silent) word from 0, as ProTracker saves it.
        put_word(out, s.loop_length ? s.loop_start / 2 : 0);
        put_word(out, s.loop_length ? s.loop_length / 2 : 1);
    }
    if (m.order.empty() || m.order.size() > 128) throw std::runtime_error("bad song length");
    out.push_back(uint8_t(m.order.size()));
    out.push_back(127);  // ProTracker's restart byte: the song starts over from the top
    int highest = 0;
    for (size_t i = 0; i < 128; ++i) {
        int p = i < m.order.size() ? m.order[i] : 0;
        if (p < 0 || p >= int(m.patterns.size())) throw std::runtime_error("bad order entry");
        highest = std::max(highest, p);
        out.push_back(uint8_t(p));
    }
    if (highest + 1 != int(m.patterns.size()))
        throw std::runtime_error("a pattern is stored but never played");
    for (char c : std::string("M.K.")) out.push_back(uint8_t(c));

    for (const Pattern& p : m.patterns) {
        for (const auto& row : p.rows) {
            for (const Cell& c : row) {
                int period = c.note < 0 ? 0 : kPeriods.at(c.note);
                if (c.sample < 0 || c.sample > kSampleSlots || c.effect < 0 || c.effect > 15 ||
                    c.param < 0 || c.param > 255)
                    throw std::runtime_error("bad cell");
                out.push_back(uint8_t((c.sample & 0xF0) | (period >> 8)));
                out.push_back(uint8_t(period & 0xFF));
                out.push_back(uint8_t(((c.sample & 0x0F) << 4) | c.effect));
                out.push_back(uint8_t(c.param));
            }
        }
    }
    for (const Sample& s : m.samples)
        for (int8_t v : s.data) out.push_back(uint8_t(v));
    return out;
}

}  // namespace modgen
