#include "song.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "synth.h"

namespace modgen {

namespace {

// Sample slots.
enum : int {
    kKick = 1,
    kSnare,
    kClap,
    kClosedHat,
    kOpenHat,
    kTom,
    kCrash,
    kBass,
    kLead,
    kChip,
    kPadMinor,
    kPadMajor,
    kBell,
    kInstruments = kBell,
};

// Channels, laid out for the Amiga's hard left-right-right-left stereo: kick, bass and chords
// on the left, the melody and the rest of the kit on the right.
enum : int { kLowCh = 0, kMelodyCh = 1, kDrumCh = 2, kChordCh = 3 };

constexpr int kBarRows = 16;
constexpr int kVibrato = 0x72;  // a singer's vibrato: four or five wobbles a second

struct Chord {
    int root;  // pitch class, C = 0
    bool minor;
};

Chord chord(std::string_view name) {
    static constexpr std::string_view kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};
    bool minor = !name.empty() && name.back() == 'm';
    if (minor) name.remove_suffix(1);
    for (int pc = 0; pc < 12; ++pc)
        if (name == kNames[pc]) return {pc, minor};
    throw std::runtime_error("unknown chord: " + std::string(name));
}

// Voicings: the bass from F-1 up to E-2 (44-82 Hz), chords from E-1 to D#2 (E3-D#4 as they
// sound), so that every change moves by a small step and nothing leaves the Amiga's range.
int bass_root(const Chord& c) {
    return c.root >= 5 ? c.root : c.root + 12;
}
int chord_root(const Chord& c) {
    return c.root >= 4 ? c.root : c.root + 12;
}

Cell& at(Pattern& p, int row, int ch) {
    if (row < 0 || row >= kRows) throw std::runtime_error("row out of the pattern");
    return p.rows[size_t(row)][size_t(ch)];
}

void set_effect(Cell& c, int effect, int param) {
    if (c.effect || c.param) throw std::runtime_error("two effects in one cell");
    c.effect = effect;
    c.param = param;
}

// A melody in tracker notation, one token a note: "A-2:3" plays A-2 for three rows, ".:2" is
// two rows of silence. After the length, "~" adds vibrato once the note has sounded a moment,
// "_" fades the tail out, "@NN" sets the volume; a leading ">" slides into the note from the
// one before. Rows past the pattern's end are dropped, so a line can be written late (an echo).
void melody(Pattern& p, int ch, int sample, std::string_view score, int offset = 0) {
    int row = offset;
    int previous = -1;
    size_t pos = 0;
    while (pos < score.size()) {
        size_t end = score.find(' ', pos);
        if (end == std::string_view::npos) end = score.size();
        std::string_view tok = score.substr(pos, end - pos);
        pos = end + 1;
        if (tok.empty()) continue;

        bool slide = tok.front() == '>';
        if (slide) tok.remove_prefix(1);
        size_t colon = tok.find(':');
        if (colon == std::string_view::npos) throw std::runtime_error("bad token in melody");
        std::string name(tok.substr(0, colon));
        std::string_view rest = tok.substr(colon + 1);
        int length = std::atoi(std::string(rest).c_str());
        bool vibrato = rest.find('~') != std::string_view::npos;
        bool fade = rest.find('_') != std::string_view::npos;
        int vol = -1;
        if (size_t v = rest.find('@'); v != std::string_view::npos)
            vol = std::atoi(std::string(rest.substr(v + 1)).c_str());
        if (length <= 0) throw std::runtime_error("bad length in melody");

        if (row < kRows) {
            Cell& c = at(p, row, ch);
            if (name == ".") {
                set_effect(c, 0xC, 0);
            } else {
                int note = note_index(name);
                c.note = note;
                c.sample = sample;
                if (slide && previous >= 0) {
                    // Reach the new note in about eight ticks, whatever the interval.
                    int distance = std::abs(kPeriods[size_t(previous)] - kPeriods[size_t(note)]);
                    set_effect(c, 0x3, std::max(1, (distance + 7) / 8));
                } else if (vol >= 0) {
                    set_effect(c, 0xC, vol);
                }
                previous = note;
            }
        }
        for (int j = 1; j < length && row + j < kRows; ++j) {
            Cell& c = at(p, row + j, ch);
            if (slide && j <= 2)
                set_effect(c, 0x3, 0);
            else if (fade && j >= 4)
                set_effect(c, vibrato ? 0x6 : 0xA, 0x01);
            else if (vibrato && j >= 2)
                set_effect(c, 0x4, kVibrato);
        }
        row += length;
    }
}

// Drum hits, one character a row, from the row given: "s" snare, "S" accented, "g" ghost,
// "R" a snare struck twice in the row (E93), "1"-"9" a snare roll getting louder, "c" clap,
// "h"/"H" closed hat soft and accented, "o" open hat, "x" crash, "t" "m" "l" toms high to low.
void drum_hits(Pattern& p, int ch, std::string_view hits, int first_row) {
    struct Hit {
        char symbol;
        int sample;
        const char* note;
        int effect, param;
    };
    static constexpr Hit kHits[] = {
        {'k', kKick, "C-3", 0xC, 56},      {'s', kSnare, "C-3", 0xC, 52},
        {'S', kSnare, "C-3", 0xC, 62},     {'g', kSnare, "C-3", 0xC, 18},
        {'R', kSnare, "C-3", 0xE, 0x93},   {'c', kClap, "C-3", 0xC, 50},
        {'h', kClosedHat, "B-3", 0xC, 22}, {'H', kClosedHat, "B-3", 0xC, 34},
        {'o', kOpenHat, "B-3", 0xC, 28},   {'x', kCrash, "B-3", 0xC, 40},
        {'t', kTom, "C-3", 0xC, 44},       {'m', kTom, "G-2", 0xC, 46},
        {'l', kTom, "D-2", 0xC, 48},
    };
    for (size_t i = 0; i < hits.size(); ++i) {
        char h = hits[i];
        if (h == '.' || h == ' ') continue;
        Cell& c = at(p, first_row + int(i), ch);
        if (h >= '1' && h <= '9') {  // a snare roll getting louder
            c = {note_index("C-3"), kSnare, 0xC, 8 + (h - '1') * 7};
            continue;
        }
        bool found = false;
        for (const Hit& k : kHits) {
            if (k.symbol != h) continue;
            c = {note_index(k.note), k.sample, k.effect, k.param};
            found = true;
        }
        if (!found) throw std::runtime_error(std::string("unknown drum: ") + h);
    }
}

// Drums a bar at a time, a string of sixteen rows each.
void drums(Pattern& p, int ch, const std::vector<std::string_view>& bars) {
    for (size_t b = 0; b < bars.size(); ++b) {
        if (bars[b].size() > size_t(kBarRows)) throw std::runtime_error("drum bar too long");
        drum_hits(p, ch, bars[b], int(b) * kBarRows);
    }
}

// The low channel: kick drum and bass take turns, as a four-channel tune has them do. One bar
// a chord: "k" kick, "r" the root, "o" the root an octave up, "f" the fifth, "-" silence.
void bass(Pattern& p, int ch, const std::vector<std::string_view>& chords,
          const std::vector<std::string_view>& bars) {
    if (chords.size() != bars.size()) throw std::runtime_error("a bass bar without a chord");
    for (size_t b = 0; b < bars.size(); ++b) {
        int root = bass_root(chord(chords[b]));
        for (size_t i = 0; i < bars[b].size(); ++i) {
            Cell& c = at(p, int(b) * kBarRows + int(i), ch);
            switch (bars[b][i]) {
                case '.':
                    break;
                case 'k':
                    c = {note_index("C-3"), kKick, 0xC, 56};
                    break;
                case 'r':
                    c = {root, kBass};
                    break;
                case 'o':
                    c = {root + 12, kBass};
                    break;
                case 'f':
                    c = {root + 7, kBass};
                    break;
                case '-':
                    set_effect(c, 0xC, 0);
                    break;
                default:
                    throw std::runtime_error("unknown bass step");
            }
        }
    }
}

// Chords played the tracker way, as a fast 0xy arpeggio on one channel: "x" strikes the chord,
// "-" lets it run on.
void arpeggio(Pattern& p, int ch, const std::vector<std::string_view>& chords,
              std::string_view rhythm) {
    for (size_t b = 0; b < chords.size(); ++b) {
        if (chords[b].empty()) continue;  // a bar left to something else
        Chord c = chord(chords[b]);
        int param = c.minor ? 0x37 : 0x47;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            Cell& cell = at(p, int(b) * kBarRows + int(i), ch);
            if (rhythm[i] == '.') continue;
            if (rhythm[i] == 'x') cell.note = chord_root(c), cell.sample = kChip;
            set_effect(cell, 0x0, param);
        }
    }
}

// Whole chords from the pad samples, struck where the rhythm has an "x".
void pad(Pattern& p, int ch, const std::vector<std::string_view>& chords, std::string_view rhythm,
         int volume = -1) {
    for (size_t b = 0; b < chords.size(); ++b) {
        if (chords[b].empty()) continue;
        Chord c = chord(chords[b]);
        for (size_t i = 0; i < rhythm.size(); ++i) {
            if (rhythm[i] != 'x') continue;
            Cell& cell = at(p, int(b) * kBarRows + int(i), ch);
            cell.note = chord_root(c);
            cell.sample = c.minor ? kPadMinor : kPadMajor;
            if (volume >= 0) set_effect(cell, 0xC, volume);
        }
    }
}

// Slides a channel's volume (Axy) on every `step`th row from `from_row` up to `end_row`.
void slide_volume(Pattern& p, int ch, int from_row, int end_row, int param, int step = 1) {
    for (int r = from_row; r < end_row; r += step) set_effect(at(p, r, ch), 0xA, param);
}

// The bell's broken chords: chord tones given per bar as notes, in eighths, every other one
// softer.
std::string broken_chords(const std::vector<std::string_view>& bars, int loud, int soft) {
    std::string score;
    for (std::string_view bar : bars) {
        int i = 0;
        size_t pos = 0;
        while (pos < bar.size()) {
            size_t end = std::min(bar.find(' ', pos), bar.size());
            score += std::string(bar.substr(pos, end - pos)) + ":2@" +
                     std::to_string(i++ % 2 ? soft : loud) + " ";
            pos = end + 1;
        }
    }
    return score;
}

// The hook and its answer, written once and varied where they come back.
constexpr std::string_view kHookA =
    "A-2:3 C-3:3 E-3:2 A-3:4 G-3:2 E-3:2 "
    "F-3:3 E-3:3 C-3:2 A-2:6 C-3:2 "
    "G-3:3 E-3:3 C-3:2 E-3:4 D-3:2 C-3:2 "
    "D-3:3 B-2:3 G-2:2 B-2:4 D-3:4";
constexpr std::string_view kAnswerA =
    "A-2:3 C-3:3 E-3:2 A-3:4 G-3:2 A-3:2 "
    "F-3:3 E-3:3 F-3:2 A-3:6 G-3:2 "
    "F-3:3 E-3:3 D-3:2 F-3:4 A-3:4 "
    "G#3:3 F-3:3 E-3:2 D-3:2 C-3:2 B-2:2 G#2:2";
constexpr std::string_view kHookA2 =
    "A-2:3 C-3:3 E-3:2 >A-3:4 G-3:2 E-3:2 "
    "F-3:3 E-3:3 C-3:2 A-2:6~ C-3:2 "
    "G-3:3 E-3:3 C-3:2 E-3:4 D-3:2 C-3:2 "
    "D-3:3 B-2:3 G-2:2 B-2:2 C-3:2 D-3:4~";
constexpr std::string_view kAnswerA2 =
    "A-2:3 C-3:3 E-3:2 >A-3:4 G-3:2 A-3:2 "
    "F-3:3 E-3:3 F-3:2 A-3:6~ G-3:2 "
    "F-3:3 E-3:3 D-3:2 F-3:2 G-3:2 A-3:4 "
    "G#3:3 F-3:3 E-3:2 B-2:8~";
// The middle section sings longer lines over the relative major.
constexpr std::string_view kTuneB1 =
    "C-3:2 F-3:2 A-3:4 G-3:2 F-3:2 E-3:2 F-3:2 "
    "D-3:2 G-3:2 B-3:4 A-3:2 G-3:2 D-3:4 "
    "E-3:6~ G-3:2 B-3:4 A-3:2 G-3:2 "
    "A-3:10~ G-3:2 E-3:2 C-3:2";
constexpr std::string_view kTuneB2 =
    "D-3:2 F-3:2 A-3:4 G-3:2 F-3:2 E-3:2 F-3:2 "
    "D-3:2 G-3:2 B-3:4 A-3:2 G-3:2 D-3:4 "
    "E-3:6~ G-3:2 E-3:4 D-3:2 C-3:2 "
    "B-2:4 E-3:4 G#3:8~";
constexpr std::string_view kBreakBell =
    "F-2:4@30 A-2:4@24 C-3:4@30 E-3:4@24 "
    "G-2:4@30 B-2:4@24 D-3:4@30 A-3:4@24 "
    "A-2:4@30 C-3:4@24 E-3:4@30 B-3:4@24 "
    "A-3:4@30 E-3:4@24 C-3:4@30 B-2:4@24";
constexpr std::string_view kBreakLead =
    "C-3:2 >A-3:14~ "
    "B-3:8~ G-3:4 D-3:4 "
    "E-3:4 G#3:4 B-3:8~ "
    "A-3:2 G#3:2 F-3:2 E-3:2 D-3:2 C-3:2 B-2:2 G#2:2";
constexpr std::string_view kCoda =
    "A-2:3 C-3:3 E-3:2 A-3:4 G-3:2 E-3:2 "
    "F-3:3 E-3:3 C-3:2 A-2:4 C-3:4 "
    "B-2:3 D-3:3 E-3:2 G#3:4 B-3:4 "
    "A-3:16~_";

std::vector<Pattern> patterns() {
    std::vector<Pattern> pats;
    auto add = [&pats]() -> Pattern& { return pats.emplace_back(); };
    const std::vector<std::string_view> kIntroBells = {
        "A-2 E-3 C-3 E-3 A-3 E-3 C-3 E-3", "F-2 C-3 A-2 C-3 F-3 C-3 A-2 C-3",
        "G-2 E-3 C-3 E-3 G-3 E-3 C-3 E-3", "G-2 D-3 B-2 D-3 G-3 D-3 B-2 D-3",
        "G#2 E-3 B-2 E-3 G#3 E-3 B-2 E-3"};

    {  // 0: the pads swell in under a bell and its echo from the other side
        Pattern& p = add();
        pad(p, kChordCh, {"Am"}, "x", 6);
        slide_volume(p, kChordCh, 1, 14, 0x10, 2);
        pad(p, kChordCh, {"", "F", "C", "G"}, "x");
        std::vector<std::string_view> bells(kIntroBells.begin(), kIntroBells.begin() + 4);
        melody(p, kMelodyCh, kBell, broken_chords(bells, 34, 22));
        melody(p, kLowCh, kBell, broken_chords(bells, 14, 9), 3);
        set_effect(at(p, 0, kDrumCh), 0xF, 6);
        set_effect(at(p, 0, kLowCh), 0xF, 125);
    }
    {  // 1: bass and hats come in, a snare roll leads into the tune
        Pattern& p = add();
        std::vector<std::string_view> ch = {"Am", "F", "G", "E"};
        pad(p, kChordCh, ch, "x");
        melody(p, kMelodyCh, kBell,
               broken_chords({kIntroBells[0], kIntroBells[1], kIntroBells[3], kIntroBells[4]}, 34,
                             22));
        bass(p, kLowCh, ch,
             {"r.o.r.o.r.o.r.o.", "r.o.r.o.r.o.r.o.", "r.o.r.o.r.o.r.o.", "r.o.r.o.r.o.roro"});
        drums(p, kDrumCh,
              {"..h...H...h...H.", "..h...H...h...H.", "h.h.H.h.h.h.H.hh", "3...4...5.6.7789"});
    }
    const std::vector<std::string_view> kChordsA1 = {"Am", "F", "C", "G"};
    const std::vector<std::string_view> kChordsA2 = {"Am", "F", "Dm", "E"};
    const std::vector<std::string_view> kBassA = {"k.o.k.o.k.o.k.o.", "k.o.k.o.k.o.k.o.",
                                                  "k.o.k.o.k.o.k.o.", "k.o.k.o.k.o.k.or"};
    constexpr std::string_view kTresillo = "x--x--x-x--x--x-";
    constexpr std::string_view kBeatA = "h.H.s.H.h.H.s.Hh";
    {  // 2: the hook over a pulsing arpeggio
        Pattern& p = add();
        melody(p, kMelodyCh, kLead, kHookA);
        arpeggio(p, kChordCh, kChordsA1, kTresillo);
        bass(p, kLowCh, kChordsA1, kBassA);
        drums(p, kDrumCh, {"x...s.H.h.H.s.Hh", kBeatA, kBeatA, kBeatA});
    }
    {  // 3: its answer, turning to the dominant
        Pattern& p = add();
        melody(p, kMelodyCh, kLead, kAnswerA);
        arpeggio(p, kChordCh, kChordsA2, kTresillo);
        bass(p, kLowCh, kChordsA2, kBassA);
        drums(p, kDrumCh, {kBeatA, kBeatA, kBeatA, "h.H.s.H.h.H.sgSR"});
    }
    const std::vector<std::string_view> kBassA2 = {"k.o.k.ook.o.k.oo", "k.o.k.ook.o.k.oo",
                                                   "k.o.k.ook.o.k.oo", "k.o.k.ook.o.k.of"};
    constexpr std::string_view kBeatA2 = "h.o.c.o.h.o.c.oh";
    {  // 4: the hook again, with pads, claps and open hats
        Pattern& p = add();
        melody(p, kMelodyCh, kLead, kHookA2);
        pad(p, kChordCh, kChordsA1, "x.........x");
        bass(p, kLowCh, kChordsA1, kBassA2);
        drums(p, kDrumCh, {"x...c.o.h.o.c.oh", kBeatA2, kBeatA2, kBeatA2});
    }
    {  // 5: the answer, left open on the dominant, toms rolling into the middle section
        Pattern& p = add();
        melody(p, kMelodyCh, kLead, kAnswerA2);
        pad(p, kChordCh, kChordsA2, "x.........x");
        bass(p, kLowCh, kChordsA2, {kBassA2[0], kBassA2[1], kBassA2[2], "k.o.k.o.k.o.k..."});
        drums(p, kDrumCh, {kBeatA2, kBeatA2, kBeatA2, "h.o.c.o.t.t.m.ml"});
    }
    const std::vector<std::string_view> kBassB = {"k..r..o.r.k...o.", "k..r..o.r.k...o.",
                                                  "k..r..o.r.k...o.", "k..r..o.r.k.o.o."};
    constexpr std::string_view kShimmer = "x-------x-------";
    constexpr std::string_view kBeatB = "H.h.s.hgh.H.s.hh";
    {  // 6: the middle section: a broken beat and a shimmering arpeggio
        Pattern& p = add();
        std::vector<std::string_view> ch = {"F", "G", "Em", "Am"};
        melody(p, kMelodyCh, kLead, kTuneB1);
        arpeggio(p, kChordCh, ch, kShimmer);
        bass(p, kLowCh, ch, kBassB);
        drums(p, kDrumCh, {"x...s.hgh.H.s.hh", kBeatB, kBeatB, kBeatB});
    }
    {  // 7: ... and back to the dominant, with a fill
        Pattern& p = add();
        std::vector<std::string_view> ch = {"Dm", "G", "C", "E"};
        melody(p, kMelodyCh, kLead, kTuneB2);
        arpeggio(p, kChordCh, ch, kShimmer);
        bass(p, kLowCh, ch, {kBassB[0], kBassB[1], kBassB[2], "k..r..o.k.k.k.k."});
        drums(p, kDrumCh, {kBeatB, kBeatB, kBeatB, "s.s.t.t.m.mml.ll"});
    }
    {  // 8: the break: no drums, long bass notes, the bell alone over the pads
        Pattern& p = add();
        std::vector<std::string_view> ch = {"F", "G", "Am", "Am"};
        pad(p, kChordCh, ch, "x");
        bass(p, kLowCh, ch, {"r", "r", "r", "r.......o"});
        melody(p, kMelodyCh, kBell, kBreakBell);
        drums(p, kDrumCh, {"x"});
    }
    {  // 9: the lead comes back slowly and the beat builds up to the hook
        Pattern& p = add();
        std::vector<std::string_view> ch = {"F", "G", "E", "E"};
        pad(p, kChordCh, ch, "x");
        melody(p, kMelodyCh, kLead, kBreakLead);
        bass(p, kLowCh, ch, {"r.......r", "r.......r", "k.o.k.o.k.o.k.o.", "k.o.k.o.k.o.k.kk"});
        drums(p, kDrumCh,
              {"..h...h...h...h.", "..h...h...h.h.hh", "3...4...5...6...", "4.4.5.5.66778899"});
    }
    {  // 10: the hook one last time, settling on the tonic and dying away
        Pattern& p = add();
        std::vector<std::string_view> ch = {"Am", "F", "E", "Am"};
        melody(p, kMelodyCh, kLead, kCoda);
        arpeggio(p, kChordCh, {"Am", "F", "E"}, kTresillo);
        pad(p, kChordCh, {"", "", "", "Am"}, "x");
        slide_volume(p, kChordCh, 54, 64, 0x01);
        bass(p, kLowCh, ch, {kBassA[0], kBassA[1], kBassA[2], "r"});
        drums(p, kDrumCh, {kBeatA, kBeatA, kBeatA, "x"});
    }
    return pats;
}

}  // namespace

Module compose() {
    Module m;
    m.title = "januari fenyek";
    m.samples[kKick - 1] = make_kick();
    m.samples[kSnare - 1] = make_snare();
    m.samples[kClap - 1] = make_clap();
    m.samples[kClosedHat - 1] = make_hihat(false);
    m.samples[kOpenHat - 1] = make_hihat(true);
    m.samples[kTom - 1] = make_tom();
    m.samples[kCrash - 1] = make_crash();
    m.samples[kBass - 1] = make_bass();
    m.samples[kLead - 1] = make_lead();
    m.samples[kChip - 1] = make_chip();
    m.samples[kPadMinor - 1] = make_pad(true);
    m.samples[kPadMajor - 1] = make_pad(false);
    m.samples[kBell - 1] = make_bell();
    // The empty slots carry the credits, as sample names did.
    static constexpr const char* kCredits[] = {
        "----------------------",
        "   glimmerwick #13",
        "   januari fenyek",
        "",
        "   music: a zenesz",
        "   (c) 1994",
        "",
        "  4 channels, 8 bits",
        "  made for the mag's",
        "  menu and articles",
        "",
        "  greets to all our",
        "  readers and writers!",
        "",
        "  see you in #14...",
        "----------------------",
    };
    int slot = kInstruments;
    for (const char* line : kCredits) m.samples[size_t(slot++)].name = line;
    m.patterns = patterns();
    m.order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 6, 7, 4, 10};
    return m;
}

}  // namespace modgen
