// The test issue opened through the runner: menu, reader, viewer and store, each screen
// compared pixel for pixel with what the background, the font and the pictures say.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/builtin.h"
#include "runner/runner_support.h"
#include "runner/screen_model.h"

namespace {

const std::string start = "key 1\nkey 9\nkey 0\nclick 5 5\n";  // answers, card, the opening picture

std::string click_entry(int i) {
    const int x = i < 18 ? 40 : 368, y = (7 + i % 18) * 16 + 4;
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
const std::string click_left = "click 40 450\n", click_right = "click 100 450\n",
                  click_up = "click 160 450\n", click_sound = "click 246 450\n",
                  click_print = "click 300 450\n", click_dos = "click 376 450\n",
                  click_credits = "click 530 450\n";

ScreenModel menu(int section) {
    ScreenModel m = ScreenModel::background();
    std::string title = title_line;
    title.back() = char('1' + section);
    m.draw_text(title, 32, 5, 254);
    for (int i = 0; i < 36; ++i)
        m.draw_text(section_table[section][i].title, i < 18 ? 4 : 44, 7 + i % 18, 253);
    return m;
}

ScreenModel page(const std::vector<std::string>& lines) {
    ScreenModel m = ScreenModel::background();
    for (size_t k = 0; k < lines.size(); ++k) m.draw_text(lines[k], 4, 5 + int(k), 254);
    return m;
}

std::vector<std::string> numbered(const std::string& tag, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %3d. sor: a lap %d. oldal\xA0n", tag.c_str(), i,
                      (i - 1) / 20 + 1);
        out.push_back(line);
    }
    return out;
}

void expect_snapshot(IssueFolder& issue, const std::string& name, const ScreenModel& model) {
    const RgbImage shot = read_png(issue / (name + ".png"));
    ASSERT_GT(shot.width, 0) << name << " was not written";
    const Difference d = compare(shot, model.rgb());
    EXPECT_EQ(d.count, 0u) << name << ": first difference at " << d.x << "," << d.y;
}

// The events a script line caused, from the line to the next one; the banks the pointer
// selects as it moves are left out.
std::vector<std::string> caused_by(const std::vector<std::string>& trace, const std::string& line,
                                   int nth = 0) {
    std::vector<std::string> out;
    int seen = -1;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i] != "script " + line || ++seen != nth) continue;
        for (size_t j = i + 1; j < trace.size() && trace[j].rfind("script ", 0) != 0; ++j)
            if (trace[j].rfind("bank ", 0) != 0) out.push_back(trace[j]);
        break;
    }
    return out;
}

bool redraws(const std::vector<std::string>& events) {
    for (const std::string& e : events)
        if (e.rfind("dac", 0) == 0 || e.rfind("display", 0) == 0 || e.rfind("mode", 0) == 0)
            return true;
    return false;
}

std::string trimmed(std::string s) {
    return s.substr(0, s.size() - 1);
}

}  // namespace

TEST(EdgeMenu, EverySectionShowsItsTitleLineAndEntries) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    std::string script = start + "snap s0\n";
    for (int s = 1; s < 5; ++s) script += click_right + "snap s" + std::to_string(s) + "\n";
    CommandResult r = issue.run(script + click_dos);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    for (int s = 0; s < 5; ++s) expect_snapshot(issue, "s" + std::to_string(s), menu(s));
    // Without QZ#13.MOD the program still came this far.
    EXPECT_GE(find_event(issue.events(), "open QZ#13.MOD fail"), 0);
}

TEST(EdgeMenu, ClicksThatMustDoNothingCauseNoFadeAndNoRedraw) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    // Left in the first section; a heading, its underline, an inert entry, a blank, an empty
    // slot; Up and Print; outside every zone; Right in the last section.
    std::string script = start + click_left + click_entry(11) + click_entry(12) + click_entry(13) +
                         click_entry(14) + click_entry(15) + click_up + click_print +
                         "click 5 420\n" + "click 300 475\n" + click_right + click_right +
                         click_right + click_right + click_right + "snap last\n" + click_dos;
    CommandResult r = issue.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto& t = issue.trace();
    EXPECT_FALSE(redraws(caused_by(t, trimmed(click_left))));
    for (int i : {11, 12, 13, 14, 15})
        EXPECT_FALSE(redraws(caused_by(t, trimmed(click_entry(i))))) << i;
    for (const std::string& c :
         {click_up, click_print, std::string("click 5 420\n"), std::string("click 300 475\n")})
        EXPECT_FALSE(redraws(caused_by(t, trimmed(c)))) << c;
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(redraws(caused_by(t, trimmed(click_right), n)));
    EXPECT_FALSE(redraws(caused_by(t, trimmed(click_right), 4)));
    expect_snapshot(issue, "last", menu(4));
}

TEST(EdgeMenu, SoundSwitchesTheMusicOffAndOnWithoutTouchingTheScreen) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    CommandResult r = issue.run(start + click_sound + click_sound + click_dos);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(caused_by(issue.trace(), trimmed(click_sound), 0),
              (std::vector<std::string>{"master-volume 0"}));
    EXPECT_EQ(caused_by(issue.trace(), trimmed(click_sound), 1),
              (std::vector<std::string>{"master-volume 64"}));
}

TEST(EdgeMenu, TheExitFromSilenceTakesOneStep) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    CommandResult r = issue.run(start + click_sound + click_dos);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> volumes;
    for (const std::string& e : caused_by(issue.trace(), trimmed(click_dos)))
        if (e.rfind("master-volume", 0) == 0) volumes.push_back(e);
    EXPECT_EQ(volumes, (std::vector<std::string>{"master-volume 1", "master-volume 0"}));
}

TEST(EdgeMenu, CreditsShowTheBoxAndOneClickReturnsToTheSameSection) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    CommandResult r = issue.run(start + click_right + click_credits + "snap credits\n" + click_dos +
                                "snap back\n" + click_dos);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ScreenModel box = ScreenModel::background();
    for (int k = 0; k < 20; ++k) box.draw_text(credits_box[k], 8, 5 + k, 254);
    expect_snapshot(issue, "credits", box);
    expect_snapshot(issue, "back", menu(1));
}

TEST(EdgeReader, PagesTurnAndStopAtBothEnds) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    // "Húsz sor": 20 lines, so a second, empty page; "Negyven sor": three pages.
    std::string script = start + click_entry(0) + "snap p0\n" + click_right + "snap p1\n" +
                         click_right + click_left + "snap again\n" + click_left + click_up +
                         "snap menu\n" + click_entry(1) + click_right + click_right + "snap q2\n" +
                         click_entry(5) + click_sound + click_credits + click_dos;
    CommandResult r = issue.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    expect_snapshot(issue, "p0", page(numbered("H\xA3sz", 1, 20)));
    expect_snapshot(issue, "p1", page({}));
    expect_snapshot(issue, "again", page(numbered("H\xA3sz", 1, 20)));
    expect_snapshot(issue, "menu", menu(0));
    expect_snapshot(issue, "q2", page({}));
    const auto& t = issue.trace();
    EXPECT_FALSE(redraws(caused_by(t, trimmed(click_right), 1)));  // past the last page
    EXPECT_FALSE(redraws(caused_by(t, trimmed(click_left), 1)));   // before the first
    // An entry click, Sound and Credits do nothing in the reader; DOS leaves.
    EXPECT_FALSE(redraws(caused_by(t, trimmed(click_entry(5)))));
    EXPECT_EQ(caused_by(t, trimmed(click_sound)), (std::vector<std::string>{}));
    EXPECT_FALSE(redraws(caused_by(t, trimmed(click_credits))));
    EXPECT_EQ(issue.events().back(), "exit 0");
}

TEST(EdgeReader, TheEdgesOfATextShowAsTheReaderDefinesThem) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    std::string script = start;
    // 0x1A inside the text ends its page; the pagination runs on to the later pages.
    script += click_entry(3) + "snap eof0\n" + click_right + "snap eof1\n" + click_up;
    // A '$' ends the text for both.
    script += click_entry(4) + "snap dollar\n" + click_right + click_up;
    // A CR right before the '$': its page break does not skip the '$'.
    script += click_entry(5) + click_right + "snap crdollar1\n" + click_up;
    // A line of 90 characters runs on into the next row, where the next line is drawn over it.
    script += click_entry(6) + "snap long\n" + click_up;
    // Bytes after the last line end are not shown.
    script += click_entry(7) + "snap unfinished\n" + click_up;
    // Hungarian letters in code page 437: the long vowels and the capitals' look-alikes.
    script += click_entry(10) + "snap accents\n" + click_up;
    CommandResult r = issue.run(script + click_dos);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    expect_snapshot(issue, "eof0", page({"Sor 1", "Sor 2", "Sor 3", "Sor 4", "Sor 5"}));
    std::vector<std::string> second;
    for (int i = 21; i <= 36; ++i) second.push_back("Sor " + std::to_string(i));
    expect_snapshot(issue, "eof1", page(second));
    expect_snapshot(issue, "dollar", page({"Elso sor", "Masodik sor"}));
    EXPECT_FALSE(redraws(caused_by(issue.trace(), trimmed(click_right), 1)));
    expect_snapshot(issue, "crdollar1", page({}));
    ScreenModel wrapped = ScreenModel::background();
    std::string letters;
    for (int i = 0; i < 90; ++i) letters += char('A' + i % 26);
    wrapped.draw_text("Rovid sor", 4, 5, 254);
    wrapped.draw_text(letters.substr(0, 76), 4, 6, 254);
    wrapped.draw_text(letters.substr(76), 0, 7, 254);
    wrapped.draw_text("A hosszu sor utani sor", 4, 7, 254);
    wrapped.draw_text("Utolso sor", 4, 8, 254);
    expect_snapshot(issue, "long", wrapped);
    expect_snapshot(issue, "unfinished", page({"Elso sor", "Masodik sor"}));
    expect_snapshot(issue, "accents",
                    page({"\x90kezetek: \xA0rv\xA1zt\x96r\x93 t\x81k\x94rf\xA3r\xA2g\x82p, "
                          "\x8FRV\xA1ZT\x9AR\x99 T\x9AK\x99RF\xA3R\xA2G\x90P",
                          "\x99r\x81lt \x81gyes \x94tlet, h\x96s\x82ges h\x93s."}));
}

TEST(EdgeReader, FiftyPagesAllReachable) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    std::string script = start + click_entry(9);
    for (int i = 0; i < 49; ++i) script += click_right;
    script += "snap last\n" + click_right + click_dos;
    CommandResult r = issue.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> lines;
    for (int i = 1; i <= 19; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Oldal 50, sor %2d", i);
        lines.push_back(line);
    }
    expect_snapshot(issue, "last", page(lines));
    EXPECT_FALSE(redraws(caused_by(issue.trace(), trimmed(click_right), 49)));
}

TEST(EdgeViewer, PicturesOfEveryWriterAndSizeShowPixelForPixel) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const std::string dir = std::string(QZ13_BINARY_DIR) + "/gen/edge-issue/pictures/";
    struct Shown {
        int entry;
        std::string file;
        int height;
    };
    std::vector<Shown> pictures;
    int entry = 18;
    for (const char* who : {"im", "np"})
        for (int h : {480, 200, 350, 348, 400})
            pictures.push_back({entry++,
                                std::string(who) + "-" +
                                    (h == 200 ? "320x200" : "640x" + std::to_string(h)) + ".pcx",
                                h});
    for (int last : {25, 60, 177, 475, 0, 800})
        pictures.push_back({entry++, "last-" + std::to_string(last) + ".pcx", 480});

    std::string script = start;
    for (const Shown& p : pictures)
        script += click_entry(p.entry) + "snap pic" + std::to_string(p.entry) + "\nclick 5 5\n";
    CommandResult r = issue.run(script + "snap after\n" + click_dos);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    for (const Shown& p : pictures) {
        SCOPED_TRACE(p.file);
        const bool low = p.height == 200;
        ScreenModel want = ScreenModel::picture(dir + p.file, low ? 320 : 640, low ? 200 : 480);
        // Under a picture shorter than the 640 x 480 screen the rows are cleared to colour 0 from
        // its own height down: nothing of the palette tail decoded there shows.
        if (!low && p.height < 480)
            std::fill(want.pixels.begin() + p.height * 640, want.pixels.end(), uint8_t(0));
        expect_snapshot(issue, "pic" + std::to_string(p.entry), want);
        // Every row of the picture agrees with what pcxtoppm reads, apart from the DAC's 6 bits.
        const RgbImage oracle = pcxtoppm(dir + p.file);
        const RgbImage shot = read_png(issue / ("pic" + std::to_string(p.entry) + ".png"));
        auto six = [](uint32_t c) {
            auto w = [](uint32_t v) { return ((v >> 2) << 2) | (v >> 6); };
            return w(c >> 16 & 255) << 16 | w(c >> 8 & 255) << 8 | w(c & 255);
        };
        size_t wrong = 0;
        ASSERT_EQ(oracle.height, p.height);
        for (int y = 0; y < oracle.height; ++y)
            for (int x = 0; x < oracle.width; ++x) wrong += shot.at(x, y) != six(oracle.at(x, y));
        EXPECT_EQ(wrong, 0u);
    }
    expect_snapshot(issue, "after", menu(0));
}

TEST(EdgeStore, AMissingDamagedCutOrReplacedProgramFileEndsWithExitCodeTwo) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> harm;
        std::string message;
    } cases[] = {
        {"missing", [](const std::string& exe) { std::filesystem::remove(exe); },
         "not in the current folder"},
        {"cut",
         [](const std::string& exe) {
             std::filesystem::resize_file(exe, std::filesystem::file_size(exe) - 3000);
         },
         "damaged"},
        {"cut to nothing", [](const std::string& exe) { std::filesystem::resize_file(exe, 1000); },
         "cut short"},
        {"damaged",
         [](const std::string& exe) {
             auto bytes = read_bytes(exe);
             for (size_t i = bytes.size() - 20000; i < bytes.size() - 19000; i += 7)
                 bytes[i] ^= 0x5A;
             write_bytes(exe, bytes);
         },
         "damaged"},
        {"replaced",
         [](const std::string& exe) {
             auto bytes = read_bytes(exe);
             uint32_t x = 12345;
             for (size_t i = bytes.size() - uint32_t(-content_store_offset); i < bytes.size();
                  ++i) {
                 x = x * 1103515245 + 12345;
                 bytes[i] = uint8_t(x >> 16);
             }
             write_bytes(exe, bytes);
         },
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
        c.harm(issue / "QZ#13.EXE");
        CommandResult r = issue.run(start + click_entry(0) + click_dos);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        const auto ev = issue.events();
        ASSERT_GE(ev.size(), 2u);
        EXPECT_EQ(ev[ev.size() - 2], "mode 03");
        EXPECT_EQ(ev.back(), "exit 2");
    }
}
