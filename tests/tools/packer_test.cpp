// qz13-pack: a small issue packed and unpacked again, the conversions, and every refusal.
#include "packer/packer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/builtin.h"
#include "packer/issue.h"
#include "packer/manifest.h"
#include "packer/pcx.h"
#include "packer/source.h"
#include "packer/store.h"
#include "packer/text.h"
#include "pklib/pklib.h"
#include "support/test_module.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using packer::EntryKind;

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
std::string chars(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& path, std::string_view data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

// Every file under a folder with its bytes, to show that a refused run changed nothing.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read(e.path());
    return files;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// --- PCX files made in code ---

void put16(Bytes& b, size_t at, unsigned v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

struct PcxShape {
    int width = 640;
    int height = 480;
    int bytes_per_line = 0;  // 0: the width
    int x_min = 0;
    int y_min = 0;
};

uint8_t colour_at(int x, int y) {
    return uint8_t((x / 8 + y / 4 * 3) % 251);
}

// colour i is (i, 255 - i, 7 i): every colour differs, so the shifted palette is checkable.
void append_palette(Bytes& out) {
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        out.push_back(uint8_t(i));
        out.push_back(uint8_t(255 - i));
        out.push_back(uint8_t(i * 7));
    }
}

Bytes pcx_header(int width, int height, int bytes_per_line, int x_min = 0, int y_min = 0) {
    Bytes out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    put16(out, 4, unsigned(x_min));
    put16(out, 6, unsigned(y_min));
    put16(out, 8, unsigned(x_min + width - 1));
    put16(out, 10, unsigned(y_min + height - 1));
    put16(out, 12, 300);  // DPI, as many writers store there
    put16(out, 14, 300);
    out[65] = 1;
    put16(out, 66, unsigned(bytes_per_line));
    put16(out, 68, 1);
    return out;
}

// Run-coded rows of bytes_per_line bytes (the padding 0), then the palette.
Bytes make_pcx(const PcxShape& shape = {}) {
    const int bpl = shape.bytes_per_line ? shape.bytes_per_line : shape.width;
    Bytes out = pcx_header(shape.width, shape.height, bpl, shape.x_min, shape.y_min);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < bpl;) {
            const auto at = [&](int px) {
                return px < shape.width ? colour_at(px, y) : uint8_t(0);
            };
            const uint8_t c = at(x);
            int n = 1;
            while (x + n < bpl && n < 63 && at(x + n) == c) ++n;
            if (n > 1 || c >= 0xC0) out.push_back(uint8_t(0xC0 | n));
            out.push_back(c);
            x += n;
        }
    }
    append_palette(out);
    return out;
}

// A 640-wide picture whose file has exactly `size` bytes: each pixel coded by itself, in one
// byte or (colours from C0h up) two.
Bytes pcx_of_size(size_t size) {
    const size_t data = size - 128 - 769;
    const int height = int(data / 640);
    size_t two_byte = data - size_t(height) * 640;
    Bytes out = pcx_header(640, height, 640);
    for (size_t k = 0; k < size_t(height) * 640; ++k) {
        if (k < two_byte) {
            out.push_back(0xC1);
            out.push_back(uint8_t(0xC0 + k * 37 % 64));
        } else {
            out.push_back(uint8_t(k * 53 % 0xC0));
        }
    }
    append_palette(out);
    return out;
}

// A menu background: make_pcx's picture over a dark palette, every colour different after the
// shift (colour i shows as i % 16, 0, 2 (i / 16)), colour 0 black, and the text colours 253
// and 254 light grey and yellow, as the menu draws them.
Bytes make_background() {
    Bytes pcx = make_pcx();
    uint8_t* palette = pcx.data() + pcx.size() - 768;
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = uint8_t(i % 16 * 4);
        palette[i * 3 + 1] = 0;
        palette[i * 3 + 2] = uint8_t(i / 16 * 8);
    }
    for (int k = 0; k < 3; ++k) palette[253 * 3 + k] = 236;
    palette[254 * 3] = palette[254 * 3 + 1] = 252;
    return pcx;
}

void set_colour(std::string& pcx, int i, uint8_t r, uint8_t g, uint8_t b) {
    const size_t at = pcx.size() - 768 + size_t(i) * 3;
    pcx[at] = char(r), pcx[at + 1] = char(g), pcx[at + 2] = char(b);
}

// The copy the packer packs: width and height in the resolution fields.
Bytes with_size_fields(Bytes pcx, unsigned width, unsigned height) {
    put16(pcx, 12, width);
    put16(pcx, 14, height);
    return pcx;
}

// --- a small issue ---

// Lines of converted text, `size` bytes (at least 2) after conversion, the last one with its
// line end; the accents are one byte each there.
std::string article_of_size(size_t size) {
    const std::u8string words = u8"Árvíztűrő tükörfúrógép, őszi ŰRHAJÓ. ";
    const std::string cycle(words.begin(), words.end());
    std::string text;
    size_t converted = 0, next = 0;
    const auto add_char = [&] {
        // Copies one UTF-8 character of the cycle.
        size_t len = 1;
        while (next + len < cycle.size() && (uint8_t(cycle[next + len]) & 0xC0) == 0x80) ++len;
        text += cycle.substr(next, len);
        next = (next + len) % cycle.size();
        ++converted;
    };
    while (converted < size) {
        const size_t rest = size - converted;
        size_t characters = std::min<size_t>(64, rest - 2);
        if (rest - 2 - characters == 1) --characters;  // a line takes two bytes at least
        for (size_t i = 0; i < characters; ++i) add_char();
        text += '\n';
        converted += 2;
    }
    return text;
}

// A module of one pattern with a note of a square wave; the tag at offset 1,080 (none: the
// older layout of 15 samples).
std::string module_file(const char* tag = "M.K.") {
    return chars(build_module({{square()}, {{0, 0, 1, 428}}, 1, tag}));
}

struct IssueFiles {
    std::vector<std::string> manifest;          // line n is manifest[n - 1]
    std::map<std::string, std::string> files;   // in the issue folder
    std::map<std::string, std::string> search;  // in the first search folder
    void set(int line, std::string text) { manifest[size_t(line) - 1] = std::move(text); }
};

// Where a section's entries stand: section s starts on line 5 + 37 s.
int entry_line(int section, int index) {
    return 6 + 37 * section + index;
}

const std::string hirek_utf8 = "Őszi hírek\nÁrvíztűrő tükörfúrógép ÍÓÚŐŰ őű\n\x1A";
const std::string hirek_cp437 =
    "\x99szi h\xA1rek\r\n\x8Frv\xA1zt\x96r\x93 t\x81k\x94rf\xA3r\xA2g\x82p \xA1\xA2\xA3\x99\x9A "
    "\x93\x96\r\n\x1A";
// A .437 article is taken as it is: a bare LF, a NUL and a '$' stay.
const char sugo_raw[] = "S\xA3g\xA2\r\nline 2\nx\0$\r\n\x1A";
const std::string sugo_437(sugo_raw, sizeof sugo_raw - 1);

std::string credits_text() {
    std::string text;
    for (int i = 1; i <= 20; ++i) {
        std::string line = i == 1 ? "Főszerkesztő: -Pixelmágus-" : "Sor " + std::to_string(i);
        const size_t characters = i == 1 ? 26 : line.size();
        line += std::string(60 - characters, '.');
        text += line + "\r\n";
    }
    return text;
}

IssueFiles small_issue() {
    IssueFiles f;
    f.manifest = {
        "background  pictures/background.pcx",
        "opening     pictures/opening.pcx",
        "credits     credits.txt",
        "module      music/qz13.mod",
    };
    for (int s = 0; s < 5; ++s) {
        f.manifest.push_back("section");
        for (int i = 0; i < 36; ++i) f.manifest.push_back(i % 2 ? "  empty" : R"(  text " ")");
    }
    f.manifest.push_back("");
    f.manifest.push_back("# the end");  // line 191
    f.set(6, R"(  text     " HÍREK")");
    f.set(7, R"(  article  "Őszi hírek"  articles/hirek.txt)");
    f.set(8, R"(  picture  "Egy kép"  pictures/kep.pcx)");
    f.set(9, R"(  inert    "Nyomtató")");
    f.set(10, "\tempty\r");
    f.set(11, R"(  article  "Súgó \"DOS\" \\ alatt"  articles/sugo.437)");
    f.set(12, R"(  picture  "Kicsi"  pictures/kicsi.pcx)");
    f.set(entry_line(4, 35), R"(  article  "Vége"  articles/vege.txt)");

    f.files["pictures/background.pcx"] = chars(make_background());
    f.files["pictures/opening.pcx"] = chars(make_pcx({.height = 400}));
    f.files["pictures/kep.pcx"] =
        chars(make_pcx({.width = 600, .height = 350, .bytes_per_line = 640}));
    f.files["articles/hirek.txt"] = hirek_utf8;
    f.files["articles/sugo.437"] = sugo_437;
    f.files["articles/vege.txt"] = "Vége.\n";
    f.files["credits.txt"] = credits_text();
    f.search["pictures/kicsi.pcx"] = chars(make_pcx({.width = 320, .height = 200}));
    f.search["music/qz13.mod"] = module_file();
    return f;
}

struct Expected {
    EntryKind kind;
    std::string title;    // code page 437
    std::string content;  // what the stream unpacks to
};

// What each entry of the small issue must hold, by manifest line.
std::map<int, Expected> small_issue_entries() {
    std::map<int, Expected> e;
    for (int s = 0; s < 5; ++s)
        for (int i = 0; i < 36; ++i)
            e[entry_line(s, i)] =
                i % 2 ? Expected{EntryKind::Empty, "", ""} : Expected{EntryKind::Text, " ", ""};
    e[6] = {EntryKind::Text, " H\xA1REK", ""};
    e[7] = {EntryKind::Article, "\x99szi h\xA1rek", hirek_cp437};
    e[8] = {EntryKind::Picture, "Egy k\x82p",
            chars(with_size_fields(make_pcx({.width = 600, .height = 350, .bytes_per_line = 640}),
                                   600, 350))};
    e[9] = {EntryKind::Inert, "Nyomtat\xA2", ""};
    e[10] = {EntryKind::Empty, "", ""};
    e[11] = {EntryKind::Article, "S\xA3g\xA2 \"DOS\" \\ alatt", sugo_437};
    e[12] = {EntryKind::Picture, "Kicsi",
             chars(with_size_fields(make_pcx({.width = 320, .height = 200}), 320, 200))};
    e[entry_line(4, 35)] = {EntryKind::Article, "V\x82ge", "V\x82ge.\r\n"};
    return e;
}

// Walks the table as the magazine does and unpacks every stream: each one starts where the
// one before ended, entries without a stream point at the next, the opening picture is last.
void expect_store_holds(const packer::Issue& issue, const std::map<int, Expected>& expected,
                        const std::string& opening) {
    size_t next = 0;
    for (int s = 0; s < section_count; ++s) {
        for (int i = 0; i < items_per_section; ++i) {
            SCOPED_TRACE(testing::Message() << "section " << s << " entry " << i);
            const MenuItem& m = issue.table[s][i];
            const Expected& want = expected.at(entry_line(s, i));
            const uint32_t offset = read_le32(m.content_offset);
            const uint32_t length = read_le32(m.packed_length);
            if (want.kind == EntryKind::Empty) {
                const auto* raw = reinterpret_cast<const uint8_t*>(&m);
                EXPECT_TRUE(std::all_of(raw, raw + sizeof m, [](uint8_t b) { return b == 0; }));
                continue;
            }
            EXPECT_EQ(std::string(m.title), want.title);
            EXPECT_EQ(m.title[31], 0);
            EXPECT_EQ(m.marker, 0xFE);
            EXPECT_EQ(offset, next);
            const bool stream = want.kind == EntryKind::Article || want.kind == EntryKind::Picture;
            const uint8_t kinds[] = {NotSelectable, Article, Picture, Inert};
            EXPECT_EQ(m.kind, kinds[int(want.kind)]);
            if (!stream) {
                EXPECT_EQ(length, 0u);
                continue;
            }
            ASSERT_LE(size_t(offset) + length, issue.store.size());
            const std::span<const uint8_t> packed(issue.store.data() + offset, length);
            EXPECT_EQ(packed[0], want.kind == EntryKind::Article ? pk_ascii : pk_binary);
            EXPECT_EQ(packed[1], 6) << "the 4,096-byte window";
            const std::optional<Bytes> unpacked = packer::explode_entry(packed);
            ASSERT_TRUE(unpacked);
            EXPECT_EQ(chars(*unpacked), want.content);
            next += length;
        }
    }
    EXPECT_EQ(issue.opening_offset, next);
    const std::span<const uint8_t> rest(issue.store.data() + next, issue.store.size() - next);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest[0], pk_binary);
    const std::optional<Bytes> unpacked = packer::explode_entry(rest);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(chars(*unpacked), opening);
    // Nothing follows the opening picture's stream.
    EXPECT_EQ(packer::implode_entry(*unpacked, pk_binary).size(), rest.size());
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + '\n';
    return s;
}

class PackerTest : public testing::Test {
  protected:
    fs::path root;

    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "qz13-pack-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path issue_dir(const fs::path& base) const { return base / "issue"; }
    fs::path search_dir(const fs::path& base) const { return base / "search"; }
    fs::path source(const fs::path& base) const { return base / "gen" / "issue_data.cpp"; }
    fs::path store(const fs::path& base) const { return base / "gen" / "store.bin"; }
    fs::path out_dir(const fs::path& base) const { return base / "out"; }

    void lay_out(const fs::path& base, const IssueFiles& f) {
        write(issue_dir(base) / "manifest.txt", joined(f.manifest));
        for (const auto& [path, data] : f.files) write(issue_dir(base) / path, data);
        for (const auto& [path, data] : f.search) write(search_dir(base) / path, data);
    }

    struct Run {
        int status;
        std::vector<std::string> errors;
    };

    Run run(const fs::path& base, std::vector<std::string> extra_search = {}) {
        std::vector<std::string> args = {"--issue", issue_dir(base).string(), "--search",
                                         search_dir(base).string()};
        for (const std::string& s : extra_search) args.insert(args.end(), {"--search", s});
        args.insert(args.end(), {"--source", source(base).string(), "--store", store(base).string(),
                                 "--out-dir", out_dir(base).string()});
        std::ostringstream err;
        const int status = packer::run_packer(args, err);
        return {status, lines_of(err.str())};
    }

    std::optional<packer::Issue> build(const fs::path& base, const IssueFiles& f,
                                       packer::Faults& faults) {
        lay_out(base, f);
        return packer::build_issue(issue_dir(base), {search_dir(base)}, faults);
    }
};

// --- packing ---

TEST_F(PackerTest, SmallIssuePacksEveryEntryInTableOrder) {
    const IssueFiles f = small_issue();
    packer::Faults faults;
    const std::optional<packer::Issue> issue = build(root, f, faults);
    ASSERT_TRUE(issue) << joined(faults.messages);
    expect_store_holds(*issue, small_issue_entries(),
                       chars(with_size_fields(make_pcx({.height = 400}), 640, 400)));

    const Bytes background = with_size_fields(make_background(), 640, 480);
    EXPECT_EQ(issue->background, background);
    for (int i = 0; i < 253; ++i) {
        EXPECT_EQ(issue->palette[i * 3], i % 16);
        EXPECT_EQ(issue->palette[i * 3 + 1], 0);
        EXPECT_EQ(issue->palette[i * 3 + 2], i / 16 * 2);
    }
    EXPECT_EQ(issue->palette[253 * 3 + 2], 59);
    EXPECT_EQ(issue->palette[254 * 3 + 1], 63);
    EXPECT_EQ(std::string(issue->credits[0].data()),
              "F\x93szerkeszt\x93: -Pixelm\xA0gus-" + std::string(34, '.'));
    for (const auto& line : issue->credits) {
        EXPECT_EQ(std::string(line.data()).size(), 60u);
        EXPECT_EQ(line[60], 0);
    }
    ASSERT_TRUE(issue->module);
    EXPECT_EQ(chars(*issue->module), f.search.at("music/qz13.mod"));
}

TEST_F(PackerTest, WritesTheStoreTheSourceAndTheModule) {
    lay_out(root, small_issue());
    write(out_dir(root) / "QZ#13.MOD", "an old module");
    const Run first = run(root);
    ASSERT_EQ(first.status, 0) << joined(first.errors);
    EXPECT_TRUE(first.errors.empty());

    packer::Faults faults;
    const std::optional<packer::Issue> issue =
        packer::build_issue(issue_dir(root), {search_dir(root)}, faults);
    ASSERT_TRUE(issue);
    EXPECT_EQ(read(store(root)), chars(issue->store));
    EXPECT_EQ(read(out_dir(root) / "QZ#13.MOD"), module_file());
    const std::string text = read(source(root));
    EXPECT_EQ(text, packer::generate_source(*issue));

    // The same issue gives the same bytes.
    const Run second = run(root);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(read(source(root)), text);
    EXPECT_EQ(read(store(root)), chars(issue->store));
    EXPECT_EQ(snapshot(root / "gen").size(), 2u) << "no temporary files left";
}

TEST_F(PackerTest, SourceDefinesTheIssueData) {
    packer::Faults faults;
    const std::optional<packer::Issue> issue = build(root, small_issue(), faults);
    ASSERT_TRUE(issue);
    const std::string source = packer::generate_source(*issue);
    const auto has = [&](const std::string& text) {
        EXPECT_NE(source.find(text), std::string::npos) << text;
    };
    has("#include \"data/builtin.h\"\n");
    has("const int32_t content_store_offset = -" + std::to_string(issue->store.size()) + ";\n");
    has("const uint32_t opening_picture_offset = " + std::to_string(issue->opening_offset) + ";\n");
    has("const SectionTable section_table = {\n");
    has("const char credits_box[20][61] = {\n"
        "    \"F\\223szerkeszt\\223: -Pixelm\\240gus-" +
        std::string(34, '.') + "\",\n");
    has("const uint8_t background_pcx[] = {\n    0x0A, 0x05, 0x01, 0x08,");
    has("const uint32_t background_pcx_size = sizeof background_pcx;\n");
    has("const Palette menu_palette = {{\n     0,  0,  0,  1,  0,  0,  2,  0,  0,");
    // One entry a line, escaped so that quotes, backslashes and code page 437 bytes survive,
    // with what the screen shows in the comment.
    const MenuItem& sugo = issue->table[0][5];
    has("/* 0.05 */ {\"S\\243g\\242 \\\"DOS\\\" \\\\ alatt\", 0xFE, Article, {");
    const size_t at = source.find("/* 0.05 */");
    ASSERT_NE(at, std::string::npos);
    const std::string line = source.substr(at, source.find('\n', at) - at);
    EXPECT_NE(line.find("// \"Súgó \"DOS\" \\ alatt\" at " +
                        std::to_string(read_le32(sugo.content_offset)) + ", " +
                        std::to_string(read_le32(sugo.packed_length)) + " bytes"),
              std::string::npos)
        << line;
    has("/* 0.01 */ {\"\\231szi h\\241rek\", 0xFE, Article, {0x00, 0x00, 0x00, 0x00}, ");
    has("/* 0.04 */ {\"\", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},  // empty\n");
    has("/* 0.03 */ {\"Nyomtat\\242\", 0xFE, Inert, ");
    has("/* 4.34 */ {\" \", 0xFE, NotSelectable, ");
}

// Files whose size is a whole number of 4,096-byte blocks, and their neighbours, go in and
// come out whole.
TEST_F(PackerTest, EntriesOfWholeBlocksComeOutWhole) {
    const struct {
        size_t article;
        size_t picture;
    } cases[] = {{4095, 4095}, {4096, 4096},   {4097, 4097},
                 {8192, 8192}, {12288, 12288}, {packer::article_max_bytes, 16384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.article << " / " << c.picture);
        IssueFiles f = small_issue();
        const std::string article = article_of_size(c.article);
        const Bytes picture = pcx_of_size(c.picture);
        ASSERT_EQ(picture.size(), c.picture);
        f.files["articles/hirek.txt"] = article;
        f.files["pictures/kep.pcx"] = chars(picture);
        f.files["pictures/opening.pcx"] = chars(picture);

        packer::Faults faults;
        const fs::path base = root / std::to_string(c.article);
        const std::optional<packer::Issue> issue = build(base, f, faults);
        ASSERT_TRUE(issue) << joined(faults.messages);
        std::map<int, Expected> expected = small_issue_entries();
        packer::Faults convert_faults;
        expected[7].content = chars(packer::convert_text(article, "x", convert_faults));
        ASSERT_EQ(expected[7].content.size(), c.article);
        const std::string packed_picture = chars(with_size_fields(picture, 640, picture[10] + 1));
        expected[8].content = packed_picture;
        expect_store_holds(*issue, expected, packed_picture);
    }
}

TEST_F(PackerTest, RelativePathsLookInTheIssueFolderFirstThenEachSearchFolder) {
    const struct {
        bool in_issue, in_search, in_search2;
        std::string packed;
    } cases[] = {
        {true, true, true, "issue\r\n"},
        {false, true, true, "search\r\n"},
        {false, false, true, "search2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        const fs::path base = root / c.packed.substr(0, c.packed.size() - 2);
        const fs::path search2 = base / "search2";
        IssueFiles f = small_issue();
        f.files.erase("articles/hirek.txt");
        if (c.in_issue) f.files["articles/hirek.txt"] = "issue\n";
        if (c.in_search) f.search["articles/hirek.txt"] = "search\n";
        lay_out(base, f);
        if (c.in_search2) write(search2 / "articles/hirek.txt", "search2\n");

        const Run r = run(base, {search2.string()});
        ASSERT_EQ(r.status, 0) << joined(r.errors);
        // The article is the issue's first stream.
        const Bytes store_bytes = bytes(read(store(base)));
        const std::optional<Bytes> unpacked = packer::explode_entry(store_bytes);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(chars(*unpacked), c.packed);
    }
}

TEST_F(PackerTest, AnEmptyLastPageIsAWarningOncePerFile) {
    IssueFiles f = small_issue();
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += "sor " + std::to_string(i) + "\n";
    f.files["articles/hirek.txt"] = twenty;
    f.set(entry_line(1, 0), R"(  article  "Újra"  articles/hirek.txt)");
    lay_out(root, f);
    const Run r = run(root);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, std::vector<std::string>{
                            (issue_dir(root) / "articles/hirek.txt").string() +
                            ": warning: the last page, page 2, would be empty: the 20 lines before "
                            "it fill 1 page exactly (add a line or drop one)"});
    EXPECT_TRUE(fs::exists(store(root)));
}

TEST_F(PackerTest, AFileNamedByManyEntriesIsCheckedAndReportedOnce) {
    IssueFiles f = small_issue();
    f.files["articles/hirek.txt"] = "Hírek …\n";  // a character without a place
    f.files["pictures/kep.pcx"][3] = 4;           // 4 bits per pixel
    for (int i = 0; i < 36; i += 2) {
        f.set(entry_line(2, i), R"(  article  "Újra"  articles/hirek.txt)");
        f.set(entry_line(2, i + 1), R"(  picture  "Megint"  pictures/kep.pcx)");
    }
    lay_out(root, f);
    const Run r = run(root);
    EXPECT_EQ(r.status, 1);
    const std::string issue = issue_dir(root).string();
    EXPECT_EQ(r.errors,
              (std::vector<std::string>{
                  issue + "/articles/hirek.txt:1:7: U+2026 '…' has no place in code page 437",
                  issue + "/manifest.txt:8: " + issue +
                      "/pictures/kep.pcx: 4 bits per pixel; must be 8"}));
}

TEST_F(PackerTest, AnIssueWithoutModuleRemovesTheOldOne) {
    IssueFiles f = small_issue();
    f.set(4, "# no music this time");
    lay_out(root, f);
    write(out_dir(root) / "QZ#13.MOD", "last build's module");
    const Run r = run(root);
    ASSERT_EQ(r.status, 0) << joined(r.errors);
    EXPECT_FALSE(fs::exists(out_dir(root) / "QZ#13.MOD"));
    EXPECT_TRUE(fs::exists(store(root)));
}

// --- conversion ---

TEST(PackerText, ConvertsToCodePage437) {
    const struct {
        std::string utf8;
        std::string cp437;
    } cases[] = {
        {"ő ű Ő Ű", "\x93 \x96 \x99 \x9A"},  // double acutes
        {"Á Í Ó Ú", "\x8F \xA1 \xA2 \xA3"},  // look-alike capitals
        {"á é í ó ö ú ü É Ö Ü", "\xA0 \x82 \xA1 \xA2 \x94 \xA3 \x81 \x90 \x99 \x9A"},
        {"a\nb\n", "a\r\nb\r\n"},                                    // LF becomes CR LF
        {"a\r\nb\r\n", "a\r\nb\r\n"},                                // CR LF stays
        {"a\rb", "a\rb"},                                            // a lone CR is a control byte
        {"vége\n\x1A", "v\x82ge\r\n\x1A"},                           // the end-of-file mark stays
        {std::string("\t\x01\0$", 4), std::string("\t\x01\0$", 4)},  // other controls too
        {"╔═╗ ░▒▓█ ° ± ² · « »", "\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xF8 \xF1 \xFD \xFA \xAE \xAF"},
        {std::string("\xEF\xBB\xBF") + "BOM", "BOM"},  // a byte order mark is dropped
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        packer::Faults faults;
        EXPECT_EQ(chars(packer::convert_text(c.utf8, "a.txt", faults)), c.cp437);
        EXPECT_TRUE(faults.empty()) << joined(faults.messages);
    }
}

TEST(PackerText, NamesTheLineAndColumnOfEveryCharacterWithoutAPlace) {
    const struct {
        std::string utf8;
        std::vector<std::string> faults;
    } cases[] = {
        {"első sor\n  „Idézet” – €\n",
         {"a.txt:2:3: U+201E '„' has no place in code page 437",
          "a.txt:2:10: U+201D '”' has no place in code page 437",
          "a.txt:2:12: U+2013 '–' has no place in code page 437",
          "a.txt:2:14: U+20AC '€' has no place in code page 437"}},
        {"o\xCC\x8B\n",  // o and a combining double acute
         {"a.txt:1:2: U+030B has no place in code page 437 (a combining accent: write the "
          "accented letter as one character)"}},
        {"\xC2\x85", {"a.txt:1:1: U+0085 has no place in code page 437"}},
        // Latin-2 bytes: one fault a line is enough.
        {"j\xF5 \xF5\nj\xF3\n",
         {"a.txt:1: invalid UTF-8 (byte F5h)", "a.txt:2: invalid UTF-8 (byte F3h)"}},
        {"\xC0\x80", {"a.txt:1: invalid UTF-8 (byte C0h)"}},          // overlong
        {"\xED\xA0\x80", {"a.txt:1: invalid UTF-8 (byte EDh)"}},      // a surrogate
        {"ok\n\xE2\x82", {"a.txt:2: invalid UTF-8 (byte E2h)"}},      // cut off at the end
        {"\xF4\x90\x80\x80", {"a.txt:1: invalid UTF-8 (byte F4h)"}},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        packer::Faults faults;
        packer::convert_text(c.utf8, "a.txt", faults);
        EXPECT_EQ(faults.messages, c.faults);
    }
}

TEST(PackerText, ArticlesTheReaderCannotHoldAreRefused) {
    const auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const struct {
        std::string file;
        std::string text;
        std::vector<std::string> faults;
    } cases[] = {
        {"a.txt", "", {"m:7: a.txt: the article is empty"}},
        {"a.txt", "\xEF\xBB\xBF", {"m:7: a.txt: the article is empty"}},
        {"a.437", "", {"m:7: a.437: the article is empty"}},
        {"a.437", "$\x1A", {}},  // taken as it is
        {"a.txt", article_of_size(packer::article_max_bytes), {}},
        {"a.txt",
         article_of_size(packer::article_max_bytes + 1),
         {"a.txt:970: the article passes 63998 bytes on this line (63999 bytes in all)"}},
        {"a.437",
         std::string(packer::article_max_bytes + 2, 'x'),
         {"a.437:1: the article passes 63998 bytes on this line (64000 bytes in all)"}},
        {"a.txt", std::string(999, '\n'), {}},
        {"a.txt",
         repeat("\n", 1002),
         {"a.txt:1000: line end number 1000; an article has at most 999 (this one has 1002)"}},
        // In a .437 file every CR counts, with or without its LF.
        {"a.437",
         repeat("\r", 1000),
         {"a.437:1: line end number 1000; an article has at most 999 (this one has 1000)"}},
        {"a.437", repeat("ab\r\n", 999), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " of " + std::to_string(c.text.size()) + " bytes");
        packer::Faults faults;
        packer::load_article(c.text, c.file, "m:7", faults);
        EXPECT_EQ(faults.messages, c.faults);
    }
}

// A file of another kind named as an article: the first twenty faults, then how many more.
TEST(PackerText, AFileFullOfFaultsListsTheFirstTwentyAndCountsTheRest) {
    packer::Faults faults;
    packer::load_article(std::string(25, '$') + "\n", "a.txt", "m:7", faults);
    ASSERT_EQ(faults.messages.size(), 21u);
    EXPECT_EQ(faults.messages[19].rfind("a.txt:1:20: U+0024 '$' would become 24h", 0), 0u);
    EXPECT_EQ(faults.messages[20], "a.txt: and 5 more faults like these");
}

// What the reader does with 00h, 0Ah, 0Dh, 1Ah and '$' instead of drawing them: a UTF-8
// article must not make them by accident, and its last line must end.
TEST(PackerText, ArticlesKeepTheReadersControlBytesForWhatTheyMean) {
    const std::string end_of_file =
        ", the end-of-file mark: the page would end here, and this line and the rest of the page "
        "would not show";
    const std::string eof_hint =
        " (1Ah is allowed only as the very last character, after the last line end)";
    const std::string line_end =
        ", a line end: the line would break here and the character after it would be lost";
    const std::string lf_only =
        "the lines end in LF without CR: the reader ends a line only at a CR, so the page would "
        "show nothing (save the file with CR LF line ends)";
    const auto lines = [](int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "sor " + std::to_string(i) + "\n";
        return text;
    };
    const auto cp437_lines = [](int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "sor " + std::to_string(i) + "\r\n";
        return text;
    };
    const struct {
        std::string file;
        std::string text;
        std::string packed;  // when packed: what the reader gets
        std::vector<std::string> faults;
        std::vector<std::string> warnings = {};
    } cases[] = {
        // Symbols that code page 437 keeps where the reader's controls stand.
        {"a.txt",
         "Irány:\nbalra, → jobbra\n",
         "",
         {"a.txt:2:8: U+2192 '→' would become 1Ah" + end_of_file}},
        {"a.txt", "dal ♪ szól\n", "", {"a.txt:1:5: U+266A '♪' would become 0Dh" + line_end}},
        {"a.txt",
         "◙ ablak\n",
         "",
         {"a.txt:1:1: U+25D9 '◙' would become 0Ah, a line feed: the reader skips that byte after "
          "every line end, so only line ends may make it"}},
        // The controls themselves.
        {"a.txt",
         "egy\rkét\n",
         "",
         {"a.txt:1:4: U+000D (CR without LF) would become 0Dh" + line_end}},
        {"a.txt",
         std::string("egy\0két\n", 9),
         "",
         {"a.txt:1:4: U+0000 (NUL) would become 00h, which ends a line: the line would break here, "
          "the character after it would be lost, and a full page would lose its last line"}},
        {"a.txt",
         "egy\nÁra: 5$ vagy 600 Ft\nhárom\n",
         "",
         {"a.txt:2:7: U+0024 '$' would become 24h, the reader's end of text: the article would end "
          "here, and this line and everything after it would not show"}},
        {"a.txt",
         "egy\nk\x1Aét\n\x1A",
         "",
         {"a.txt:2:2: U+001A (the end-of-file mark) would become 1Ah" + end_of_file + eof_hint}},
        {"a.txt",
         "vége\x1A",
         "",
         {"a.txt:1:5: U+001A (the end-of-file mark) would become 1Ah" + end_of_file + eof_hint}},
        {"a.txt",
         "vége\n\x1A\x1A",
         "",
         {"a.txt:2:1: U+001A (the end-of-file mark) would become 1Ah" + end_of_file + eof_hint}},
        {"a.txt",
         "$\x1A",
         "",
         {"a.txt:1:1: U+0024 '$' would become 24h, the reader's end of text: the article would end "
          "here, and this line and everything after it would not show",
          "a.txt:1:2: U+001A (the end-of-file mark) would become 1Ah" + end_of_file + eof_hint}},
        // One end-of-file mark after the last line end hides nothing.
        {"a.txt", "vége\n\x1A", "v\x82ge\r\n\x1A", {}},
        {"a.txt", "vége\r\n\x1A", "v\x82ge\r\n\x1A", {}},
        // A last line without a line end gets one.
        {"a.txt", "egy\nkét", "egy\r\nk\x82t\r\n", {}},
        {"a.txt", "egy\r\nkét", "egy\r\nk\x82t\r\n", {}},
        {"a.txt",
         "\xEF\xBB\xBF"
         "egy",
         "egy\r\n",
         {}},
        // A .437 file is the reader's own bytes, but LF alone ends no line there.
        {"a.437", "egy\nk\x82t\n", "", {"a.437:1: " + lf_only}},
        {"a.437", "egy\nk\x82t", "", {"a.437:1: " + lf_only}},
        {"a.437", "egy\r\nk\x82t\n\x1A", "egy\r\nk\x82t\n\x1A", {}},
        {"a.437", "egy", "egy", {}},
        // A last page with nothing on it packs, with a warning.
        {"a.txt",
         lines(20),
         cp437_lines(20),
         {},
         {"a.txt: warning: the last page, page 2, would be empty: the 20 lines before it fill 1 "
          "page exactly (add a line or drop one)"}},
        {"a.txt",
         lines(40) + "\x1A",
         cp437_lines(40) + "\x1A",
         {},
         {"a.txt: warning: the last page, page 3, would be empty: the 40 lines before it fill 2 "
          "pages exactly (add a line or drop one)"}},
        {"a.437",
         cp437_lines(20) + "\x1A",
         cp437_lines(20) + "\x1A",
         {},
         {"a.437: warning: the last page, page 2, would be empty: the 20 lines before it fill 1 "
          "page exactly (add a line or drop one)"}},
        // The reader draws nothing after a 1Ah on the page it stands on.
        {"a.437",
         cp437_lines(20) + "\x1A" + cp437_lines(3),
         cp437_lines(20) + "\x1A" + cp437_lines(3),
         {},
         {"a.437: warning: the last page, page 2, would be empty: the 20 lines before it fill 1 "
          "page exactly (add a line or drop one)"}},
        {"a.txt", lines(19), cp437_lines(19), {}},
        {"a.txt", lines(21) + "\x1A", cp437_lines(21) + "\x1A", {}},
        {"a.txt",
         lines(19) + "sor 20",
         cp437_lines(20),
         {},
         {"a.txt: warning: the last page, page 2, would be empty: the 20 lines before it fill 1 "
          "page exactly (add a line or drop one)"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << i << ": " << c.text.substr(0, 20));
        packer::Faults faults;
        const Bytes packed = packer::load_article(c.text, c.file, "m:7", faults);
        EXPECT_EQ(faults.messages, c.faults);
        EXPECT_EQ(faults.warnings, c.warnings);
        if (c.faults.empty()) {
            EXPECT_EQ(chars(packed), c.packed);
        }
    }
}

TEST(PackerText, CreditsAreTwentyLinesOfSixty) {
    const std::string sixty(60, '-');
    const auto lines = [](const std::string& line, int n, const std::string& end) {
        std::string out;
        for (int i = 0; i < n; ++i) out += line + end;
        return out;
    };
    const struct {
        std::string file;
        std::string text;
        std::vector<std::string> faults;
    } cases[] = {
        {"c.txt", lines(sixty, 20, "\n"), {}},
        {"c.txt", lines(sixty, 20, "\r\n"), {}},
        {"c.txt", lines(sixty, 19, "\n") + sixty, {}},  // no line end after the last line
        {"c.txt",
         lines(std::string(30, 'x') + std::string(30, 'o'), 19, "\n") + "Árvíztűrő tükörfúrógép" +
             std::string(38, '.'),
         {}},
        {"c.437", lines(std::string(59, 'x') + "\x93", 20, "\r\n"), {}},
        {"c.txt", lines(sixty, 19, "\n"), {"c.txt:19: the credits end after 19 lines; exactly 20"}},
        {"c.txt", "", {"c.txt:1: the credits end after 0 lines; exactly 20"}},
        {"c.txt",
         lines(sixty, 20, "\n") + "\n",
         {"c.txt:21: line 21 is one too many; the credits hold exactly 20 lines"}},
        {"c.txt",
         lines(sixty, 3, "\n") + sixty.substr(1) + "\n" + lines(sixty, 16, "\n"),
         {"c.txt:4: line has 59 characters; exactly 60"}},
        {"c.txt",
         lines(sixty, 19, "\n") + "„" + sixty.substr(1) + "\n",  // no count besides
         {"c.txt:20:1: U+201E '„' has no place in code page 437"}},
        {"c.txt",
         lines(sixty, 19, "\n") + std::string(1, '\0') + sixty.substr(1),
         {"c.txt:20: a NUL character would end the line early"}},
        // A .437 file is taken byte for byte: the UTF-8 of 'ő' is two characters.
        {"c.437",
         lines(sixty, 19, "\n") + sixty.substr(1) + "ő",
         {"c.437:20: line has 61 characters; exactly 60"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        packer::Faults faults;
        const std::optional<packer::CreditsBox> box = packer::load_credits(c.text, c.file, faults);
        EXPECT_EQ(faults.messages, c.faults);
        EXPECT_EQ(bool(box), c.faults.empty());
    }

    packer::Faults faults;
    const auto box = packer::load_credits(
        lines(sixty, 19, "\n") + "Árvíztűrő tükörfúrógép" + std::string(38, '.'), "c.txt", faults);
    ASSERT_TRUE(box);
    EXPECT_EQ(std::string((*box)[19].data()),
              "\x8Frv\xA1zt\x96r\x93 t\x81k\x94rf\xA3r\xA2g\x82p" + std::string(38, '.'));
}

// --- PCX ---

TEST(PackerPcx, AcceptsWhatTheViewerShows) {
    const PcxShape cases[] = {
        {.width = 640, .height = 480},
        {.width = 640, .height = 400},
        {.width = 640, .height = 350},
        {.width = 640, .height = 1},
        {.width = 600, .height = 201, .bytes_per_line = 640},
        {.width = 320, .height = 200},
        // The window need not start at 0.
        {.width = 320, .height = 200, .x_min = 100, .y_min = 50},
    };
    for (const PcxShape& shape : cases) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        packer::Faults faults;
        const Bytes pcx = make_pcx(shape);
        const auto packed = packer::check_pcx(pcx, packer::PcxUse::Picture, "w", faults);
        ASSERT_TRUE(packed) << joined(faults.messages);
        EXPECT_EQ(*packed, with_size_fields(pcx, unsigned(shape.width), unsigned(shape.height)));
    }
}

TEST(PackerPcx, RefusesWhatTheViewerCannotShow) {
    const auto edit = [](PcxShape shape, std::function<void(Bytes&)> change) {
        Bytes b = make_pcx(shape);
        change(b);
        return b;
    };
    const struct {
        Bytes pcx;
        std::vector<std::string> faults;
    } cases[] = {
        {Bytes(896, 0x0A), {"w: only 896 bytes; a PCX with a 256-colour palette has at least 897"}},
        {edit({}, [](Bytes& b) { b[0] = 0x89; }),
         {"w: not a PCX file (it starts with 89h, a PCX with 0Ah)"}},
        {edit({}, [](Bytes& b) { b[3] = 4; }), {"w: 4 bits per pixel; must be 8"}},
        {edit({}, [](Bytes& b) { b[65] = 3; }), {"w: 3 planes; must be 1"}},
        {edit({}, [](Bytes& b) { b[b.size() - 769] = 0; }),
         {"w: no 256-colour palette: the byte 769 bytes before the end is 00h, not 0Ch"}},
        {edit({}, [](Bytes& b) { b.push_back(0); }),
         {"w: no 256-colour palette: the byte 769 bytes before the end is 00h, not 0Ch"}},
        {make_pcx({.width = 640, .height = 200}),
         {"w: 640 x 200 with 640 bytes per line: a 200-line picture is shown in the 320 x 200 "
          "mode, so it must be 320 x 200"}},
        {make_pcx({.width = 320, .height = 240}),
         {"w: 320 bytes per line is only for a 320 x 200 picture; this one is 320 x 240"}},
        {make_pcx({.width = 300, .height = 200, .bytes_per_line = 320}),
         {"w: 320 bytes per line is only for a 320 x 200 picture; this one is 300 x 200"}},
        {make_pcx({.width = 800, .height = 600}), {"w: 800 bytes per line; must be 640 or 320"}},
        {make_pcx({.width = 640, .height = 481}), {"w: 640 x 481 is taller than 480"}},
        {edit({}, [](Bytes& b) { put16(b, 8, 640); }), {"w: 641 x 480 is wider than 640"}},
        {edit({}, [](Bytes& b) { put16(b, 4, 10), put16(b, 8, 9); }),
         {"w: the picture window is empty (Xmin 10, Xmax 9, Ymin 0, Ymax 479)"}},
        {edit({}, [](Bytes& b) { b[3] = 1, b[65] = 4, put16(b, 66, 80); }),
         {"w: 1 bits per pixel; must be 8", "w: 4 planes; must be 1",
          "w: 80 bytes per line; must be 640 or 320"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        packer::Faults faults;
        EXPECT_FALSE(packer::check_pcx(cases[i].pcx, packer::PcxUse::Picture, "w", faults));
        EXPECT_EQ(faults.messages, cases[i].faults);
    }
}

TEST(PackerPcx, TheBackgroundFillsTheScreenUpToThePalette) {
    // Pixel data that is all runs of 40: 16 a row, 480 rows; the tail is changed by each case.
    const auto background = [](std::function<void(Bytes&)> change_data) {
        Bytes b = pcx_header(640, 480, 640);
        Bytes data;
        for (int i = 0; i < 16 * 480; ++i) data.insert(data.end(), {0xE8, uint8_t(i % 200)});
        change_data(data);
        b.insert(b.end(), data.begin(), data.end());
        append_palette(b);
        return b;
    };
    const struct {
        Bytes pcx;
        std::vector<std::string> faults;
    } cases[] = {
        {background([](Bytes&) {}), {}},
        // Runs may cross rows; only the total counts.
        {background([](Bytes& d) { d[30] = 0xFF, d[32] = 0xD1; }), {}},
        {background([](Bytes& d) { d.erase(d.end() - 2, d.end()); }),
         {"w: the pixel data makes only 307160 of the 307200 pixels before the palette marker"}},
        {background([](Bytes& d) { d[d.size() - 2] = 0x05, d.back() = 0x06; }),
         {"w: the pixel data makes only 307162 of the 307200 pixels before the palette marker"}},
        {background([](Bytes& d) { d.pop_back(); }),
         {"w: the last run of the pixel data is cut off by the palette marker"}},
        {background([](Bytes& d) { d[d.size() - 2] = 0xE9; }),
         {"w: the pixel data makes 307201 pixels; exactly 307200"}},
        {background([](Bytes& d) {
             d.insert(d.end(), {0x00, 0x00, 0x00});
         }),
         {"w: the pixel data has 3 bytes left after 307200 pixels; it must end right before the "
          "palette marker"}},
        {make_pcx({.height = 400}), {"w: the background must be 640 x 480; this one is 640 x 400"}},
        {make_pcx({.width = 320, .height = 200}),
         {"w: the background must be 640 x 480; this one is 320 x 200"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        packer::Faults faults;
        const bool accepted =
            bool(packer::check_pcx(cases[i].pcx, packer::PcxUse::Background, "w", faults));
        EXPECT_EQ(faults.messages, cases[i].faults);
        EXPECT_EQ(accepted, cases[i].faults.empty());
    }
}

// A 640 x 480 background of panel colour 1, dark blue, with a white band (colour 2) over the
// rows from band_top to band_bottom; colour 0 black, 253 light grey, 254 yellow. `change` then
// sets the palette's 8-bit colours.
Bytes banded_background(
    int band_top, int band_bottom, std::function<void(std::string&)> change = [](std::string&) {}) {
    Bytes out = pcx_header(640, 480, 640);
    for (int y = 0; y < 480; ++y) {
        const uint8_t c = y >= band_top && y <= band_bottom ? 2 : 1;
        for (int run = 0; run < 10; ++run) out.insert(out.end(), {0xC0 | 63, c});
        out.insert(out.end(), {0xC0 | 10, c});
    }
    std::string palette(769, '\0');
    palette[0] = 0x0C;
    const auto set = [&](int i, int r, int g, int b) {
        palette[1 + size_t(i) * 3] = char(r), palette[2 + size_t(i) * 3] = char(g);
        palette[3 + size_t(i) * 3] = char(b);
    };
    set(1, 0, 0, 64), set(2, 252, 252, 252), set(253, 236, 236, 236), set(254, 252, 252, 0);
    std::string tail = palette.substr(1);
    change(tail);
    palette.replace(1, 768, tail);
    out.insert(out.end(), palette.begin(), palette.end());
    return out;
}

// Colour i of a palette without its 0Ch marker.
void set_rgb(std::string& palette, int i, uint8_t r, uint8_t g, uint8_t b) {
    palette[size_t(i) * 3] = char(r), palette[size_t(i) * 3 + 1] = char(g);
    palette[size_t(i) * 3 + 2] = char(b);
}

TEST(PackerPcx, TheMenuColoursAreBlackAndReadableWhereTheTextsStand) {
    const auto hard = [](int colour, const std::string& rgb, const std::string& area,
                         const std::string& share, const std::string& median) {
        return "w: colour " + std::to_string(colour) + ", RGB (" + rgb +
               "), is hard to read over " + area + ": only " + share +
               " % of that area gives it a contrast ratio of 4.5 or " + "more, half of it " +
               median + " or less; at least 95 % must reach 4.5";
    };
    const std::string menu = "the menu entries (x 32-279 and 352-599, y 112-399)";
    const std::string title = "the title line (x 256-607, y 80-95)";
    const std::string pages = "the article pages (x 32-639, y 80-399)";
    const std::string credits = "the credits (x 64-543, y 80-399)";
    const struct {
        std::string name;
        Bytes pcx;
        std::vector<std::string> faults;
    } cases[] = {
        {"dark panel", banded_background(-1, -1), {}},
        // The DAC keeps 6 bits: 3, 3, 3 shows as black.
        {"nearly black",
         banded_background(-1, -1, [](std::string& p) { set_rgb(p, 0, 3, 3, 3); }),
         {}},
        {"colour 0 dark red",
         banded_background(-1, -1, [](std::string& p) { set_rgb(p, 0, 4, 0, 0); }),
         {"w: colour 0 is RGB (4, 0, 0); it must be black"}},
        {"entries in the panel's colour",
         banded_background(-1, -1, [](std::string& p) { set_rgb(p, 253, 0, 0, 64); }),
         {hard(253, "0, 0, 64", menu, "0.0", "1.00")}},
        {"a light grey panel",
         banded_background(-1, -1, [](std::string& p) { set_rgb(p, 1, 200, 200, 200); }),
         {hard(253, "236, 236, 236", menu, "0.0", "1.41"),
          hard(254, "252, 252, 0", title, "0.0", "1.51"),
          hard(254, "252, 252, 0", pages, "0.0", "1.51"),
          hard(254, "252, 252, 0", credits, "0.0", "1.51")}},
        // 16 of the 320 rows of the pages and of the credits: 95 % stays readable.
        {"white under the title line",
         banded_background(80, 95),
         {hard(254, "252, 252, 0", title, "0.0", "1.07")}},
        // One row more: 94.7 % is too little.
        {"white under the title line and a row more",
         banded_background(80, 96),
         {hard(254, "252, 252, 0", title, "0.0", "1.07"),
          hard(254, "252, 252, 0", pages, "94.7", "18.17"),
          hard(254, "252, 252, 0", credits, "94.7", "18.17")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        packer::Faults faults;
        ASSERT_TRUE(packer::check_pcx(c.pcx, packer::PcxUse::Background, "w", faults))
            << joined(faults.messages);
        packer::check_menu_colours(c.pcx, "w", faults);
        EXPECT_EQ(faults.messages, c.faults);
    }
}

// Pictures from other writers: their own header habits and run coding.
class PackerForeignPcx : public PackerTest {
  protected:
    // A binary PPM of levels x levels x 3 colours.
    fs::path ppm(int width, int height, int levels) {
        std::string data =
            "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                data += char(x * levels / width * 255 / (levels - 1));
                data += char(y * levels / height * 255 / (levels - 1));
                data += char((x + y) % 3 * 100);
            }
        }
        const fs::path path = root / ("in-" + std::to_string(width) + ".ppm");
        write(path, data);
        return path;
    }

    std::optional<Bytes> run_tool(const std::string& command, const fs::path& out) {
        const int status = std::system((command + " 2>/dev/null").c_str());
        if (status != 0 || !fs::exists(out)) return std::nullopt;
        return bytes(read(out));
    }

    void expect_packed(const Bytes& pcx, packer::PcxUse use, unsigned width, unsigned height) {
        packer::Faults faults;
        const std::optional<Bytes> packed = packer::check_pcx(pcx, use, "w", faults);
        ASSERT_TRUE(packed) << joined(faults.messages);
        EXPECT_EQ(*packed, with_size_fields(pcx, width, height));
        // Readers of PCX still read the copy the same way.
        write(root / "packed.pcx", chars(*packed));
        write(root / "original.pcx", chars(pcx));
        const fs::path a = root / "a.ppm", b = root / "b.ppm";
        ASSERT_EQ(std::system(("pcxtoppm " + (root / "packed.pcx").string() + " > " + a.string() +
                               " 2>/dev/null")
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system(("pcxtoppm " + (root / "original.pcx").string() + " > " + b.string() +
                               " 2>/dev/null")
                                  .c_str()),
                  0);
        EXPECT_EQ(read(a), read(b));
    }
};

TEST_F(PackerForeignPcx, ImageMagickPictureGetsItsSizeInTheResolutionFields) {
    // scripts/install-deps --tests installs both.
    ASSERT_TRUE(fs::exists("/usr/bin/convert")) << "ImageMagick is not installed";
    ASSERT_EQ(std::system("command -v pcxtoppm >/dev/null"), 0) << "netpbm is not installed";
    for (const auto& [width, height, use] :
         {std::tuple{320, 200, packer::PcxUse::Picture}, {640, 480, packer::PcxUse::Background}}) {
        SCOPED_TRACE(width);
        const fs::path out = root / ("im-" + std::to_string(width) + ".pcx");
        const std::optional<Bytes> pcx = run_tool(
            "/usr/bin/convert " + ppm(width, height, 30).string() + " -colors 256 " + out.string(),
            out);
        ASSERT_TRUE(pcx);
        // ImageMagick keeps DPI there, 0 when it knows none.
        EXPECT_EQ((*pcx)[12] | (*pcx)[13] << 8, 0);
        expect_packed(*pcx, use, unsigned(width), unsigned(height));
    }
}

TEST_F(PackerForeignPcx, NetpbmPictureWithItsWindowAwayFromTheCorner) {
    ASSERT_EQ(std::system("command -v ppmtopcx >/dev/null && command -v pcxtoppm >/dev/null"), 0)
        << "netpbm is not installed";
    for (const auto& [width, height, use] :
         {std::tuple{320, 200, packer::PcxUse::Picture}, {640, 480, packer::PcxUse::Background}}) {
        SCOPED_TRACE(width);
        const fs::path out = root / ("netpbm-" + std::to_string(width) + ".pcx");
        const std::optional<Bytes> pcx =
            run_tool("ppmtopcx -8bit -xpos 8 -ypos 4 " + ppm(width, height, 9).string() + " > " +
                         out.string(),
                     out);
        ASSERT_TRUE(pcx);
        ASSERT_EQ((*pcx)[4], 8);  // Xmin: the size comes from the window, not from Xmax alone
        expect_packed(*pcx, use, unsigned(width), unsigned(height));
    }
}

// --- refusals ---

struct Refusal {
    std::string name;
    std::function<void(IssueFiles&)> change;
    // {m} is the manifest, {i} the issue folder, {s} the search folder.
    std::vector<std::string> faults;
};

std::vector<Refusal> refusals() {
    const auto remove_line = [](IssueFiles& f, int line) {
        f.manifest.erase(f.manifest.begin() + line - 1);
    };
    return {
        {"title too long",
         [](IssueFiles& f) {
             f.set(7, R"(  article  "Ez a cím pontosan harminckét kar"  articles/hirek.txt)");
         },
         {R"({m}:7: title "Ez a cím pontosan harminckét kar" has 32 characters; at most 31)"}},
        {"title empty",
         [](IssueFiles& f) { f.set(6, R"(  text "")"); },
         {R"({m}:6: the title is empty; a blank line has the title " ")"}},
        {"title characters",
         [](IssueFiles& f) { f.set(9, R"(  inert    "„Nyomtató”")"); },
         {"{m}:9:13: U+201E '„' has no place in code page 437",
          "{m}:9:22: U+201D '”' has no place in code page 437"}},
        {"title escape",
         [](IssueFiles& f) { f.set(6, R"(  text " a\tb")"); },
         {R"({m}:6:11: a backslash in a title must be \" or \\)"}},
        {"title unclosed",
         [](IssueFiles& f) { f.set(6, R"(  text " HÍREK)"); },
         {"{m}:6: the title has no closing quote"}},
        {"title missing",
         [](IssueFiles& f) { f.set(8, "  picture pictures/kep.pcx"); },
         {"{m}:8: picture needs a title in double quotes"}},
        {"path missing",
         [](IssueFiles& f) { f.set(8, R"(  picture "Egy kép")"); },
         {"{m}:8: picture needs a path after the title"}},
        {"path with a space",
         [](IssueFiles& f) { f.set(8, R"(  picture "Egy kép" pictures/kep.pcx x)"); },
         {"{m}:8:38: unexpected 'x' after the path (paths contain no spaces)"}},
        {"capital keyword",
         [](IssueFiles& f) { f.set(9, R"(  Inert "Nyomtató")"); },
         {"{m}:9:3: unknown keyword 'Inert' (keywords are lower case)"}},
        {"unknown keyword",
         [](IssueFiles& f) { f.set(9, R"(  button "Nyomtató")"); },
         {"{m}:9:3: unknown keyword 'button'"}},
        {"a comment after a statement",
         [](IssueFiles& f) { f.set(10, "  empty # free"); },
         {"{m}:10:9: unexpected '#' after empty"}},
        {"manifest not UTF-8",
         [](IssueFiles& f) { f.set(6, "  text \" H\xCDREK\""); },
         {"{m}:6: invalid UTF-8 (byte CDh)"}},
        {"35 entries",
         [=](IssueFiles& f) { remove_line(f, 10); },
         {"{m}:5: this section has 35 entries; exactly 36"}},
        {"37 entries",
         [](IssueFiles& f) { f.manifest.insert(f.manifest.begin() + 10, "empty"); },
         {"{m}:5: this section has 37 entries; exactly 36"}},
        {"4 sections",
         [](IssueFiles& f) {
             f.manifest.erase(f.manifest.begin() + 152, f.manifest.begin() + 189);
         },
         {"{m}:154: at the end: the manifest has 4 sections; exactly 5"}},
        {"6 sections",
         [](IssueFiles& f) {
             f.manifest.push_back("section");
             for (int i = 0; i < 36; ++i) f.manifest.push_back("empty");
         },
         {"{m}:192: a section too many; an issue has exactly 5"}},
        {"entry before the first section",
         [](IssueFiles& f) { f.set(4, R"(text " ")"); },
         {"{m}:4: an entry before the first section line"}},
        {"section with something after it",
         [](IssueFiles& f) { f.set(5, "section 1"); },
         {"{m}:5:9: unexpected '1' after section"}},
        {"second background",
         [](IssueFiles& f) { f.manifest.push_back("background pictures/kep.pcx"); },
         {"{m}:192: a second background line (the first is line 1)"}},
        {"no credits",
         [](IssueFiles& f) { f.set(3, "# credits later"); },
         {"{m}:191: at the end: no credits line; one is required"}},
        {"no background, no opening",
         [](IssueFiles& f) { f.set(1, ""), f.set(2, ""); },
         {"{m}:191: at the end: no background line; one is required",
          "{m}:191: at the end: no opening line; one is required"}},
        {"background without path",
         [](IssueFiles& f) { f.set(1, "background"); },
         {"{m}:1: background needs a path",
          "{m}:191: at the end: no background line; one is required"}},
        {"missing article",
         [](IssueFiles& f) { f.set(7, R"(article "Őszi hírek" articles/nincs.txt)"); },
         {"{m}:7: cannot find articles/nincs.txt (looked in {i}, {s})"}},
        {"missing module",
         [](IssueFiles& f) { f.search.erase("music/qz13.mod"); },
         {"{m}:4: cannot find music/qz13.mod (looked in {i}, {s})"}},
        {"a folder for the module",
         [](IssueFiles& f) {
             f.search.erase("music/qz13.mod");
             f.search["music/qz13.mod/x"] = "x";
         },
         {"{m}:4: cannot read {s}/music/qz13.mod: it is a folder"}},
        {"a folder for a file",
         [](IssueFiles& f) {
             f.files.erase("articles/hirek.txt");
             f.files["articles/hirek.txt/x"] = "x";
         },
         {"{m}:7: cannot read {i}/articles/hirek.txt: it is a folder"}},
        {"article character",
         [](IssueFiles& f) { f.files["articles/hirek.txt"] = "egy\nkét „idézet”\n"; },
         {"{i}/articles/hirek.txt:2:5: U+201E '„' has no place in code page 437",
          "{i}/articles/hirek.txt:2:12: U+201D '”' has no place in code page 437"}},
        {"article in Latin-2",
         [](IssueFiles& f) { f.files["articles/hirek.txt"] = "\xD5szi\n"; },
         {"{i}/articles/hirek.txt:1: invalid UTF-8 (byte D5h)"}},
        {"empty article",
         [](IssueFiles& f) { f.files["articles/vege.txt"] = ""; },
         {"{m}:189: {i}/articles/vege.txt: the article is empty"}},
        {"picture of 640 x 200",
         [](IssueFiles& f) { f.files["pictures/kep.pcx"] = chars(make_pcx({.height = 200})); },
         {"{m}:8: {i}/pictures/kep.pcx: 640 x 200 with 640 bytes per line: a 200-line picture is "
          "shown in the 320 x 200 mode, so it must be 320 x 200"}},
        {"picture in the search folder",
         [](IssueFiles& f) {
             f.search["pictures/kicsi.pcx"] = chars(make_pcx({.width = 320, .height = 240}));
         },
         {"{m}:12: {s}/pictures/kicsi.pcx: 320 bytes per line is only for a 320 x 200 picture; "
          "this one is 320 x 240"}},
        {"opening without palette",
         [](IssueFiles& f) {
             std::string& o = f.files["pictures/opening.pcx"];
             o[o.size() - 769] = 0x0B;
         },
         {"{m}:2: {i}/pictures/opening.pcx: no 256-colour palette: the byte 769 bytes before the "
          "end is 0Bh, not 0Ch"}},
        {"background of 640 x 400",
         [](IssueFiles& f) {
             f.files["pictures/background.pcx"] = chars(make_pcx({.height = 400}));
         },
         {"{m}:1: {i}/pictures/background.pcx: the background must be 640 x 480; this one is 640 x "
          "400"}},
        {"an arrow in an article",
         [](IssueFiles& f) { f.files["articles/hirek.txt"] = "Őszi hírek\n→ jobbra\n"; },
         {"{i}/articles/hirek.txt:2:1: U+2192 '→' would become 1Ah, the end-of-file mark: the page "
          "would end here, and this line and the rest of the page would not show"}},
        {"a dollar in an article",
         [](IssueFiles& f) { f.files["articles/hirek.txt"] = "Ára: 5$\nkettő\n"; },
         {"{i}/articles/hirek.txt:1:7: U+0024 '$' would become 24h, the reader's end of text: the "
          "article would end here, and this line and everything after it would not show"}},
        {"a .437 article with LF alone",
         [](IssueFiles& f) { f.files["articles/sugo.437"] = "S\xA3g\xA2\nline 2\n"; },
         {"{i}/articles/sugo.437:1: the lines end in LF without CR: the reader ends a line only at "
          "a CR, so the page would show nothing (save the file with CR LF line ends)"}},
        {"background colour 0 not black",
         [](IssueFiles& f) { set_colour(f.files["pictures/background.pcx"], 0, 40, 0, 0); },
         {"{m}:1: {i}/pictures/background.pcx: colour 0 is RGB (40, 0, 0); it must be black"}},
        {"text colours of the panel",
         [](IssueFiles& f) {
             set_colour(f.files["pictures/background.pcx"], 253, 32, 0, 64);
             set_colour(f.files["pictures/background.pcx"], 254, 32, 0, 64);
         },
         {"{m}:1: {i}/pictures/background.pcx: colour 253, RGB (32, 0, 64), is hard to read over "
          "the menu entries (x 32-279 and 352-599, y 112-399): only 0.0 % of that area gives it a "
          "contrast ratio of 4.5 or more, half of it 1.07 or less; at least 95 % must reach 4.5",
          "{m}:1: {i}/pictures/background.pcx: colour 254, RGB (32, 0, 64), is hard to read over "
          "the title line (x 256-607, y 80-95): only 0.0 % of that area gives it a contrast ratio "
          "of 4.5 or more, half of it 1.04 or less; at least 95 % must reach 4.5",
          "{m}:1: {i}/pictures/background.pcx: colour 254, RGB (32, 0, 64), is hard to read over "
          "the article pages (x 32-639, y 80-399): only 0.0 % of that area gives it a contrast "
          "ratio of 4.5 or more, half of it 1.07 or less; at least 95 % must reach 4.5",
          "{m}:1: {i}/pictures/background.pcx: colour 254, RGB (32, 0, 64), is hard to read over "
          "the credits (x 64-543, y 80-399): only 0.0 % of that area gives it a contrast ratio of "
          "4.5 or more, half of it 1.07 or less; at least 95 % must reach 4.5"}},
        {"credits line short",
         [](IssueFiles& f) {
             std::string& c = f.files["credits.txt"];
             c.erase(c.find("Sor 4") + 5, 1);
         },
         {"{i}/credits.txt:4: line has 59 characters; exactly 60"}},
        {"empty manifest",
         [](IssueFiles& f) { f.manifest.clear(); },
         {"{m}:1: at the end: the manifest has 0 sections; exactly 5",
          "{m}:1: at the end: no background line; one is required",
          "{m}:1: at the end: no opening line; one is required",
          "{m}:1: at the end: no credits line; one is required"}},
        // One run names every fault, not only the first.
        {"faults everywhere",
         [](IssueFiles& f) {
             f.set(6, R"(  text " HÍREK“")");
             f.files["articles/hirek.txt"] = "\n\n …\n";
             f.files["pictures/kep.pcx"][3] = 4;
             f.files["credits.txt"] += "\n";
             f.set(entry_line(4, 35), R"(  article  "Vége"  articles/hiányzik.txt)");
             f.manifest.insert(f.manifest.begin() + entry_line(2, 0), "  empty");
         },
         {"{m}:6:15: U+201C '“' has no place in code page 437",
          "{m}:79: this section has 37 entries; exactly 36",
          "{i}/credits.txt:21: line 21 is one too many; the credits hold exactly 20 lines",
          "{i}/articles/hirek.txt:3:2: U+2026 '…' has no place in code page 437",
          "{m}:8: {i}/pictures/kep.pcx: 4 bits per pixel; must be 8",
          "{m}:190: cannot find articles/hiányzik.txt (looked in {i}, {s})"}},
    };
}

TEST_F(PackerTest, RefusesWithEveryFaultNamedAndWritesNothing) {
    for (const Refusal& r : refusals()) {
        SCOPED_TRACE(r.name);
        const fs::path base = root / replace_all(r.name, " ", "-");
        IssueFiles f = small_issue();
        r.change(f);
        lay_out(base, f);
        write(source(base), "old source");
        write(store(base), "old store");
        write(out_dir(base) / "QZ#13.MOD", "old module");
        const auto before = snapshot(base);

        const Run result = run(base);
        EXPECT_EQ(result.status, 1);
        std::vector<std::string> expected;
        for (const std::string& fault : r.faults)
            expected.push_back(replace_all(
                replace_all(replace_all(fault, "{m}", (issue_dir(base) / "manifest.txt").string()),
                            "{i}", issue_dir(base).string()),
                "{s}", search_dir(base).string()));
        EXPECT_EQ(result.errors, expected);
        EXPECT_EQ(snapshot(base), before);
    }
}

// The packer takes as the issue's music only what the player plays: the rule is the player's.
TEST_F(PackerTest, TakesOnlyTheModulesThePlayerPlays) {
    std::string random(3000, '\0');
    uint32_t x = 1994;
    for (char& c : random) c = char((x = x * 1103515245 + 12345) >> 16);
    std::string xm = "Extended Module: packer test\x1A" + std::string("FastTracker v2.00   ");
    xm += std::string(400, '\0');
    const std::string cut = module_file().substr(0, module_file().size() - 1);
    const struct {
        const char* name;
        std::string bytes;
        std::string fault;  // after "{m}:4: {s}/music/qz13.mod: "; empty when taken
    } cases[] = {
        {"M.K.", module_file("M.K."), ""},
        {"FLT4", module_file("FLT4"), ""},
        {"15 samples", module_file(nullptr), ""},
        {"XM", xm,
         "an XM (FastTracker 2) module; the player plays four-channel ProTracker modules"},
        {"6 channels", module_file("6CHN"),
         "a 6-channel module; the player plays four-channel ones"},
        {"empty", "", "the file is empty"},
        {"random bytes", random, "not a ProTracker module"},
        {"cut short", cut, "cut short: 2139 bytes where its header promises 2140"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = root / replace_all(c.name, " ", "-");
        IssueFiles f = small_issue();
        f.search["music/qz13.mod"] = c.bytes;
        lay_out(base, f);
        const Run r = run(base);
        if (c.fault.empty()) {
            EXPECT_EQ(r.status, 0) << joined(r.errors);
            EXPECT_EQ(read(out_dir(base) / "QZ#13.MOD"), c.bytes);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.errors, std::vector<std::string>{
                                    (issue_dir(base) / "manifest.txt").string() +
                                    ":4: " + (search_dir(base) / "music/qz13.mod").string() + ": " +
                                    c.fault});
            EXPECT_FALSE(fs::exists(out_dir(base) / "QZ#13.MOD"));
        }
    }
}

// A module that is no file to read: the packer says so at once, and reads nothing huge.
TEST_F(PackerTest, AModuleThatIsNoFileToReadIsRefusedWithoutWaiting) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string fault;
    } cases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "cannot read {p}: it is not a regular file"},
        {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "cannot read {p}: it is not a regular file"},
        {"700 MB",
         [](const fs::path& p) {
             write(p, module_file());
             fs::resize_file(p, 700u << 20);
         },
         "{p}: 734003200 bytes, more than the largest four-channel module (4195326)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = root / replace_all(c.name, "/", "-");
        lay_out(base, small_issue());
        const fs::path module = search_dir(base) / "music/qz13.mod";
        fs::remove(module);
        c.make(module);
        const Run r = run(base);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.errors,
                  std::vector<std::string>{(issue_dir(base) / "manifest.txt").string() +
                                           ":4: " + replace_all(c.fault, "{p}", module.string())});
    }
}

TEST_F(PackerTest, RefusesAMissingManifest) {
    fs::create_directories(issue_dir(root));
    const Run r = run(root);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, std::vector<std::string>{(issue_dir(root) / "manifest.txt").string() +
                                                 ": cannot read: No such file or directory"});
    EXPECT_FALSE(fs::exists(root / "gen"));
    EXPECT_FALSE(fs::exists(out_dir(root)));
}

TEST(PackerArguments, NeedsEveryOutput) {
    const struct {
        std::vector<std::string> args;
        std::string first_fault;
    } cases[] = {
        {{}, "qz13-pack: --issue is required"},
        {{"--issue", "i", "--source", "s.cpp", "--store", "s.bin"},
         "qz13-pack: --out-dir is required"},
        {{"--issue", "i", "--issue", "j"}, "qz13-pack: --issue given twice"},
        {{"--issue"}, "qz13-pack: --issue needs a value"},
        {{"--isue", "i"}, "qz13-pack: unknown argument '--isue'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_fault);
        std::ostringstream err;
        EXPECT_EQ(packer::run_packer(c.args, err), 1);
        const std::vector<std::string> lines = lines_of(err.str());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), c.first_fault);
        EXPECT_EQ(lines.back().rfind("usage: qz13-pack --issue DIR", 0), 0u);
    }
}

}  // namespace
