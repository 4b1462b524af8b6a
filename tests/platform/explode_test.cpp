// Our explode against StormLib's, the reference: the same result and the same blocks, byte for
// byte, for every stream of the issues, for what StormLib's implode makes, and for cut, damaged
// and hostile streams.
#include "platform/explode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "pklib/pklib.h"
#include "platform/checksum.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Unpacked {
    unsigned result = 0;
    std::vector<unsigned> block_sizes;
    Bytes bytes;
    bool operator==(const Unpacked&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Unpacked& u) {
    os << "result " << u.result << ", " << u.bytes.size() << " bytes in blocks";
    for (unsigned b : u.block_sizes) os << ' ' << b;
    return os;
}

// Our explode reads through a plain function: the stream, and how much a read may return.
std::span<const uint8_t> our_input;
size_t our_at = 0;
size_t our_piece = 0;  // 0: as much as explode asks for
bool our_input_ended = false;
Unpacked* our_output = nullptr;

uint16_t our_read(uint8_t* buffer, uint16_t* count) {
    if (our_input_ended) ADD_FAILURE() << "read again after it returned 0";
    size_t n = std::min<size_t>(*count, our_input.size() - our_at);
    // Short reads of 1 to our_piece bytes, as a file's end or a pipe would give them.
    if (our_piece) n = std::min(n, 1 + our_at % our_piece);
    std::copy_n(our_input.data() + our_at, n, buffer);  // not memcpy: an empty input has no data
    our_at += n;
    our_input_ended = n == 0;
    return uint16_t(n);
}

void our_write(uint8_t* buffer, uint16_t* count) {
    our_output->block_sizes.push_back(*count);
    our_output->bytes.insert(our_output->bytes.end(), buffer, buffer + *count);
}

Unpacked ours(std::span<const uint8_t> stream, size_t piece = 0) {
    static uint8_t work[explode_work_area_size];
    Unpacked u;
    our_input = stream;
    our_at = 0;
    our_piece = piece;
    our_input_ended = false;
    our_output = &u;
    u.result = explode(our_read, our_write, work);
    return u;
}

struct StormIo {
    std::span<const uint8_t> in;
    size_t at = 0;
    Unpacked* out = nullptr;
};

unsigned storm_read(char* buffer, unsigned* size, void* param) {
    auto& io = *static_cast<StormIo*>(param);
    const size_t n = std::min<size_t>(*size, io.in.size() - io.at);
    std::copy_n(io.in.data() + io.at, n, buffer);
    io.at += n;
    return unsigned(n);
}

void storm_write(char* buffer, unsigned* size, void* param) {
    auto& io = *static_cast<StormIo*>(param);
    io.out->block_sizes.push_back(*size);
    io.out->bytes.insert(io.out->bytes.end(), buffer, buffer + *size);
}

Unpacked stormlib(std::span<const uint8_t> stream) {
    static char work[explode_work_size];
    Unpacked u;
    StormIo io{stream, 0, &u};
    u.result = ::explode(storm_read, storm_write, work, &io);
    return u;
}

Bytes implode_with_stormlib(const Bytes& data, unsigned coding, unsigned window) {
    static char work[implode_work_size];
    Bytes stream;
    struct Io {
        const Bytes& in;
        size_t at;
        Bytes& out;
    } io{data, 0, stream};
    auto read = [](char* buffer, unsigned* size, void* param) -> unsigned {
        auto& io = *static_cast<Io*>(param);
        const size_t n = std::min<size_t>(*size, io.in.size() - io.at);
        std::copy_n(io.in.data() + io.at, n, buffer);
        io.at += n;
        return unsigned(n);
    };
    auto write = [](char* buffer, unsigned* size, void* param) {
        auto& io = *static_cast<Io*>(param);
        io.out.insert(io.out.end(), buffer, buffer + *size);
    };
    EXPECT_EQ(implode(read, write, work, &io, &coding, &window), 0u);
    return stream;
}

// The contract: blocks of exactly 4,096 bytes, then one of 0-4,095.
void expect_blocks_of_the_contract(const Unpacked& u) {
    ASSERT_FALSE(u.block_sizes.empty());
    for (size_t i = 0; i + 1 < u.block_sizes.size(); ++i) EXPECT_EQ(u.block_sizes[i], 4096u);
    EXPECT_LT(u.block_sizes.back(), 4096u);
}

// Ours and StormLib's on any stream: the same, except where StormLib cannot be followed. A copy
// from before the first unpacked byte is an error for us, while StormLib copies whatever its
// work area holds; and StormLib refuses every stream of 4 bytes or fewer.
void expect_like_stormlib(std::span<const uint8_t> stream, const std::string& what) {
    const Unpacked our = ours(stream);
    const bool good_header =
        stream.size() >= 2 && stream[0] <= 1 && stream[1] >= 4 && stream[1] <= 6;
    if (good_header) expect_blocks_of_the_contract(our);
    if (stream.size() <= 4) return;
    const Unpacked their = stormlib(stream);
    if (our.result == ExplodeBadData) {
        ASSERT_LE(our.bytes.size(), their.bytes.size()) << what;
        EXPECT_TRUE(std::equal(our.bytes.begin(), our.bytes.end(), their.bytes.begin())) << what;
    } else {
        EXPECT_EQ(our, their) << what;
    }
}

// A stream from its header and its bits, written first bit first ("0" and "1"; others skipped).
Bytes stream_of_bits(uint8_t coding, uint8_t dictionary, const std::string& bits) {
    Bytes s{coding, dictionary};
    unsigned n = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') continue;
        if (n % 8 == 0) s.push_back(0);
        if (c == '1') s.back() |= uint8_t(1u << (n % 8));
        ++n;
    }
    return s;
}

struct StreamCheck {
    uint32_t offset, size, crc;
};

// The packer's record of an issue's streams, from its generated source.
std::vector<StreamCheck> stream_checks_of(const std::string& issue) {
    std::istringstream source(
        read_text(std::string(QZ13_BINARY_DIR) + "/gen/" + issue + "/issue_data.cpp"));
    std::vector<StreamCheck> checks;
    bool inside = false;
    for (std::string line; std::getline(source, line);) {
        if (line.find("stream_checks[] = {") != std::string::npos) {
            inside = true;
        } else if (inside) {
            StreamCheck c{};
            if (std::sscanf(line.c_str(), " {%u, %u, 0x%X}", &c.offset, &c.size, &c.crc) != 3)
                break;
            checks.push_back(c);
        }
    }
    return checks;
}

}  // namespace

TEST(Explode, UnpacksEveryStreamOfBothIssuesAsStormLibDoes) {
    for (const char* issue_name : {"issue-13", "issue-edge"}) {
        const std::string issue = issue_name;
        const Bytes store =
            read_bytes(std::string(QZ13_BINARY_DIR) + "/gen/" + issue + "/store.bin");
        const std::vector<StreamCheck> checks = stream_checks_of(issue);
        ASSERT_GT(checks.size(), 10u) << issue;
        for (const StreamCheck& c : checks) {
            SCOPED_TRACE(issue + " stream at " + std::to_string(c.offset));
            ASSERT_LT(c.offset, store.size());
            // The input runs on into the streams behind, as the program file's does.
            const std::span<const uint8_t> stream(store.begin() + c.offset, store.end());
            const Unpacked our = ours(stream);
            EXPECT_EQ(our, stormlib(stream));
            EXPECT_EQ(our.result, ExplodeOk);
            expect_blocks_of_the_contract(our);
            EXPECT_EQ(our.bytes.size(), c.size);
            EXPECT_EQ(crc32_update(0, our.bytes.data(), our.bytes.size()), c.crc);
        }
    }
}

TEST(Explode, UnpacksWhatStormLibImplodesInBothCodingsAndEveryWindow) {
    std::mt19937 random(13);
    Bytes random_bytes(20000);
    for (uint8_t& b : random_bytes) b = uint8_t(random());
    Bytes runs;  // long runs, also longer than the longest copy
    for (int i = 0; i < 40; ++i)
        runs.insert(runs.end(), size_t(1 + i * 97 % 1500), uint8_t(i * 37));
    Bytes text;  // every byte value, most of them as words of text
    const char* words[] = {"a ", "kis ", "magazin ", "GLIMMERWICK ", "\r\n", "1994. ", "zene, "};
    for (int i = 0; i < 6000; ++i) {
        const char* w = words[random() % 7];
        text.insert(text.end(), w, w + std::strlen(w));
        if (i % 25 == 0) text.push_back(uint8_t(i / 25));
    }
    Bytes whole_block(4096), two_blocks(8192);  // the last block comes out empty
    for (size_t i = 0; i < two_blocks.size(); ++i)
        two_blocks[i] = uint8_t(i % 251 < 100 ? i : i / 7);
    std::copy_n(random_bytes.begin(), 4096, whole_block.begin());
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {{"one byte", {0xE9}}, {"4,096 bytes", whole_block},   {"8,192 bytes", two_blocks},
                 {"long runs", runs},  {"random bytes", random_bytes}, {"text", text}};
    for (const auto& c : cases) {
        for (unsigned coding : {pk_binary, pk_ascii}) {
            for (unsigned window : {1024u, 2048u, 4096u}) {
                SCOPED_TRACE(std::string(c.name) + ", coding " + std::to_string(coding) +
                             ", window " + std::to_string(window));
                const Bytes stream = implode_with_stormlib(c.data, coding, window);
                const Unpacked our = ours(stream);
                EXPECT_EQ(our, stormlib(stream));
                EXPECT_EQ(our.result, ExplodeOk);
                EXPECT_TRUE(our.bytes == c.data);
                expect_blocks_of_the_contract(our);
                if (c.data.size() % 4096 == 0) {
                    EXPECT_EQ(our.block_sizes.back(), 0u);
                }
                // Reads that return less than asked for change nothing.
                EXPECT_EQ(ours(stream, 7), our);
            }
        }
    }
}

TEST(Explode, RefusesABadHeaderBeforeWritingAnything) {
    const struct {
        Bytes header;
        uint16_t result;
    } cases[] = {
        {{}, ExplodeBadData},
        {{0x00}, ExplodeBadData},
        {{0x02, 0x06}, ExplodeBadLiteralCoding},
        {{0xFF, 0x04}, ExplodeBadLiteralCoding},
        {{0x00, 0x03}, ExplodeBadDictionary},
        {{0x01, 0x07}, ExplodeBadDictionary},
        {{0x00, 0x00}, ExplodeBadDictionary},
        {{0x02, 0x07}, ExplodeBadDictionary},  // the dictionary is looked at first
    };
    const Bytes body = implode_with_stormlib({'a', 'b', 'a', 'b', 'a', 'b'}, pk_binary, 4096);
    for (const auto& c : cases) {
        Bytes stream = c.header;
        if (stream.size() == 2) stream.insert(stream.end(), body.begin() + 2, body.end());
        const Unpacked our = ours(stream);
        EXPECT_EQ(our.result, c.result) << int(stream.size());
        EXPECT_TRUE(our.block_sizes.empty());
        if (stream.size() > 4) {
            EXPECT_EQ(stormlib(stream), our);
        }
    }
}

TEST(Explode, FailsAtEveryCutOfAStreamAsStormLibDoes) {
    Bytes text;
    for (const char* w = "Egy kis szoveg, egy kis szoveg meg egy kis zene.\r\n"; *w; ++w)
        text.push_back(uint8_t(*w));
    Bytes binary;
    for (int i = 0; i < 300; ++i) binary.push_back(uint8_t(i * i % 11 + (i > 150 ? 200 : 0)));
    for (const auto& [data, coding] : {std::pair{text, pk_ascii}, std::pair{binary, pk_binary}}) {
        const Bytes stream = implode_with_stormlib(data, coding, 1024);
        for (size_t cut = 0; cut < stream.size(); ++cut) {
            const std::span<const uint8_t> part(stream.data(), cut);
            const std::string what =
                "coding " + std::to_string(coding) + ", cut at " + std::to_string(cut);
            EXPECT_NE(ours(part).result, ExplodeOk) << what;
            EXPECT_EQ(ours(part, 3), ours(part)) << what;
            expect_like_stormlib(part, what);
        }
    }
}

TEST(Explode, HandMadeStreamsAtTheEdgesOfTheFormat) {
    const std::string a = "0 10000010";            // binary literal 'A' (41h, lowest bit first)
    const std::string end = "1 0000000 11111111";  // length 519
    const struct {
        const char* name;
        Bytes stream;
        uint16_t result;
        std::string output;
    } cases[] = {
        {"only the end code (StormLib refuses 4 bytes)", stream_of_bits(0, 6, end), ExplodeOk, ""},
        {"the end code in the last bit of the input",
         stream_of_bits(0, 6, a + a + a + a + a + a + a + a + end), ExplodeOk, "AAAAAAAA"},
        {"copies of 517 and 518 bytes, longer than implode writes",
         stream_of_bits(0, 6,
                        a + "1 0000000 10111111 11 000000" + "1 0000000 01111111 11 000000" + end),
         ExplodeOk, std::string(1 + 517 + 518, 'A')},
        {"a copy of 2 takes 2 low distance bits",
         stream_of_bits(0, 4, a + "0 01000010" + "1 101 11 10" + end), ExplodeOk, "ABAB"},
        {"an ASCII literal of 13 bits", stream_of_bits(1, 6, "0 0000000000000" + end), ExplodeOk,
         "\xFF"},
        {"a copy from before the first byte", stream_of_bits(0, 6, a + "1 11 11 100000" + end),
         ExplodeBadData, "A"},
        {"a copy 17 back after 5 bytes, 1 KB window",
         stream_of_bits(0, 4, a + a + a + a + a + "1 11 1011 0000" + end), ExplodeBadData, "AAAAA"},
        {"a literal without 8 more bits after it", stream_of_bits(0, 6, a + a + "000000"),
         ExplodeCutShort, "A"},
        {"no end code", stream_of_bits(0, 6, a + a + a + "11111111"), ExplodeCutShort, "AAA"},
    };
    for (const auto& c : cases) {
        const Unpacked our = ours(c.stream);
        EXPECT_EQ(our.result, c.result) << c.name;
        EXPECT_EQ(std::string(our.bytes.begin(), our.bytes.end()), c.output) << c.name;
        expect_like_stormlib(c.stream, c.name);
    }
}

TEST(Explode, GarbageAfterAGoodHeaderEndsAsStormLibEnds) {
    std::mt19937 random(1994);
    for (int i = 0; i < 400; ++i) {
        Bytes stream(5 + random() % 600);
        for (uint8_t& b : stream) b = uint8_t(random() % (i % 2 ? 256 : 4));  // i odd: mostly 0s
        stream[0] = uint8_t(random() % 2);
        stream[1] = uint8_t(4 + random() % 3);
        expect_like_stormlib(stream, "garbage " + std::to_string(i));
    }
}
