// explode: our decoder of the PKWARE Data Compression Library's implode format.
//
// The format. A stream is two header bytes, then bits. The first header byte is the literal
// coding, 0 binary or 1 ASCII; the second is the dictionary size, 4, 5 or 6 for a window of
// 1,024, 2,048 or 4,096 bytes. Bits are taken from each byte lowest first. A plain number in the
// stream (a binary literal, extra length bits, low distance bits) comes lowest bit first; a
// prefix code comes first bit first, its first bit being the code's highest.
//
// Every token begins with one bit: 0 a literal, 1 a copy.
// - A literal is the next 8 bits as a number (binary coding), or the byte's prefix code, 4 to 13
//   bits (ASCII coding: short codes for the letters of English text).
// - A copy is a length, then a distance back into what was unpacked before. The length is a
//   prefix code for one of 16 classes followed by that class's extra bits (the tables below),
//   which give lengths 2 to 518. Length 519, the last class with all 8 extra bits set, is the
//   end code: the stream ends there, and the bits left in its last byte carry nothing. The
//   distance minus one is split in two: a prefix code (64 symbols) gives its high bits, the
//   next bits its low ones, 2 of them for a copy of length 2 and otherwise 4, 5 or 6 as the
//   dictionary byte says. A copy runs byte by byte, so it may overlap what it writes.
// The three prefix codes are fixed and known by their code lengths alone: codes are handed out
// as deflate hands out its canonical codes (shorter codes first, within a length the lower
// symbol first), with every bit inverted, so that the first symbol gets all ones.
//
// Where a stream is cut or damaged we end as StormLib's explode does, so that the two give the
// same blocks for every stream: a token other than the end code counts only when at least 8
// more input bits follow it, and the bytes unpacked before a fault go out as the last block.
// Unlike StormLib we refuse a copy reaching before the first unpacked byte (it copies whatever
// its work area held), and we read a stream of 4 bytes or fewer like any other (it refuses one).
#include "platform/explode.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

// --- the format's tables ---

// Copy lengths: code length, first length and extra bits of each class.
constexpr uint8_t length_code_lengths[16] = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr uint16_t length_base[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr uint8_t length_extra_bits[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr unsigned end_code_length = 519;

// The high bits of a copy's distance: code length of each value 0-63.
constexpr uint8_t distance_code_lengths[64] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// ASCII coding: code length of each byte value, 16 values a row.
constexpr uint8_t ascii_code_lengths[256] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  // 00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  // 10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   // 20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  // 30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   // 40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   // 50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   // 60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  // 70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // a0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // b0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // c0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // d0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // e0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // f0
};

// A prefix code as a lookup table indexed by the next Bits input bits (the first bit lowest):
// each entry holds the symbol in its low byte and the code's length in its high byte.
template <unsigned Bits>
struct DecodeTable {
    std::array<uint16_t, 1u << Bits> entries{};
    bool complete = false;  // every index decodes, and no two codes overlap
};

template <unsigned Bits, size_t Symbols>
constexpr DecodeTable<Bits> make_decode_table(const uint8_t (&code_lengths)[Symbols]) {
    DecodeTable<Bits> table;
    unsigned code = 1;  // with code_length 0: the first code becomes all ones
    unsigned code_length = 0;
    unsigned filled = 0;
    for (unsigned length = 1; length <= Bits; ++length) {
        for (unsigned symbol = 0; symbol < Symbols; ++symbol) {
            if (code_lengths[symbol] != length) continue;
            code = (code << (length - code_length)) - 1;
            code_length = length;
            unsigned reversed = 0;  // the code's first bit comes first in the input
            for (unsigned b = 0; b < length; ++b)
                reversed |= ((code >> b) & 1u) << (length - 1 - b);
            for (unsigned i = reversed; i < (1u << Bits); i += 1u << length) {
                if (table.entries[i] != 0) return table;  // overlaps an earlier code
                table.entries[i] = uint16_t(symbol | length << 8);
                ++filled;
            }
        }
    }
    table.complete = filled == (1u << Bits);
    return table;
}

constexpr auto length_table = make_decode_table<7>(length_code_lengths);
constexpr auto distance_table = make_decode_table<8>(distance_code_lengths);
constexpr auto ascii_table = make_decode_table<13>(ascii_code_lengths);
static_assert(length_table.complete && distance_table.complete && ascii_table.complete);

// --- the decoder ---

constexpr unsigned block_size = 4096;
constexpr unsigned window_end = 2 * block_size;
constexpr uint16_t input_size = 2048;
// The work area: 4,096 bytes of what went out last, the block being filled, the input.
constexpr unsigned input_at = window_end;
static_assert(input_at + input_size <= explode_work_area_size);

class Exploder {
  public:
    Exploder(ExplodeRead read, ExplodeWrite write, uint8_t* work_area)
        : read_(read), write_(write), window_(work_area), input_(work_area + input_at) {}

    uint16_t run() {
        refill();
        if (bit_count_ < 16) return ExplodeBadData;
        const unsigned coding = unsigned(bits_ & 0xFF);
        const unsigned dictionary = unsigned(bits_ >> 8 & 0xFF);
        if (dictionary < 4 || dictionary > 6) return ExplodeBadDictionary;
        if (coding > 1) return ExplodeBadLiteralCoding;
        consume(16);
        return unpack(coding == 1, dictionary);
    }

  private:
    uint16_t unpack(bool ascii, unsigned dictionary_bits) {
        for (;;) {
            // Enough bits for the longest token (30), unless the input ends first.
            refill();
            if (bit_count_ == 0) return finish(ExplodeCutShort);
            if ((bits_ & 1) == 0) {
                unsigned used = 9;
                unsigned byte = unsigned(bits_ >> 1 & 0xFF);
                if (ascii) {
                    const uint16_t e = ascii_table.entries[bits_ >> 1 & 0x1FFF];
                    used = 1 + (e >> 8);
                    byte = e & 0xFF;
                }
                if (!take(used)) return finish(ExplodeCutShort);
                window_[out_++] = uint8_t(byte);
                if (out_ == window_end) send_block();
                continue;
            }
            const uint16_t l = length_table.entries[bits_ >> 1 & 0x7F];
            const unsigned length_class = l & 0xFF;
            const unsigned extra = length_extra_bits[length_class];
            unsigned used = 1 + (l >> 8);
            const unsigned length =
                length_base[length_class] + unsigned(bits_ >> used & ((1u << extra) - 1));
            used += extra;
            if (length == end_code_length) {
                if (used > bit_count_) return finish(ExplodeCutShort);
                return finish(ExplodeOk);
            }
            const uint16_t d = distance_table.entries[bits_ >> used & 0xFF];
            used += d >> 8;
            const unsigned low_bits = length == 2 ? 2 : dictionary_bits;
            const unsigned distance =
                ((d & 0xFFu) << low_bits | unsigned(bits_ >> used & ((1u << low_bits) - 1))) + 1;
            used += low_bits;
            if (!take(used)) return finish(ExplodeCutShort);
            if (distance > out_ - first_) return finish(ExplodeBadData);
            copy(distance, length);
        }
    }

    // Consumes a token of `used` bits, if it is whole and 8 more bits follow it.
    bool take(unsigned used) {
        if (used + 8 > bit_count_) return false;
        consume(used);
        return true;
    }

    void consume(unsigned n) {
        bits_ >>= n;
        bit_count_ -= n;
    }

    // Tops the bit buffer up to more than 56 bits while there is input.
    void refill() {
        while (bit_count_ <= 56) {
            if (in_ == in_end_) {
                if (input_ended_) return;
                uint16_t count = input_size;
                const uint16_t got = read_(input_, &count);
                if (got == 0) {
                    input_ended_ = true;
                    return;
                }
                in_ = input_;
                in_end_ = input_ + (got < input_size ? got : input_size);
            }
            bits_ |= uint64_t(*in_++) << bit_count_;
            bit_count_ += 8;
        }
    }

    void copy(unsigned distance, unsigned length) {
        unsigned from = out_ - distance;
        while (length > 0) {
            const unsigned n = length < window_end - out_ ? length : window_end - out_;
            uint8_t* to = window_ + out_;
            const uint8_t* source = window_ + from;
            if (distance >= n) {
                std::memcpy(to, source, n);
            } else if (distance == 1) {
                std::memset(to, *source, n);  // a run of one byte
            } else {
                for (unsigned i = 0; i < n; ++i) to[i] = source[i];  // overlapping: byte by byte
            }
            out_ += n;
            from += n;
            length -= n;
            if (out_ == window_end) {
                send_block();
                from -= block_size;
            }
        }
    }

    // A full block goes out and becomes the history for what follows.
    void send_block() {
        uint16_t count = block_size;
        write_(window_ + block_size, &count);
        std::memcpy(window_, window_ + block_size, block_size);
        out_ = block_size;
        first_ = 0;
    }

    uint16_t finish(uint16_t result) {
        uint16_t count = uint16_t(out_ - block_size);
        write_(window_ + block_size, &count);
        return result;
    }

    ExplodeRead read_;
    ExplodeWrite write_;
    uint8_t* window_;
    uint8_t* input_;
    const uint8_t* in_ = nullptr;
    const uint8_t* in_end_ = nullptr;
    bool input_ended_ = false;
    uint64_t bits_ = 0;  // the next input bits, the first one lowest
    unsigned bit_count_ = 0;
    unsigned out_ = block_size;    // where the next unpacked byte goes in the window
    unsigned first_ = block_size;  // where the first unpacked byte is, until a block went out
};

}  // namespace

uint16_t explode(ExplodeRead read, ExplodeWrite write, uint8_t* work_area) {
    return Exploder(read, write, work_area).run();
}
