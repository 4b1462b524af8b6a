// Our explode against StormLib's on any input: the same result and the same blocks, byte for
// byte. The only leeway is where StormLib cannot be followed: we refuse a copy from before the
// first unpacked byte (StormLib copies stale memory, so its output may only run on past ours),
// and StormLib refuses every stream of 4 bytes or fewer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "pklib/pklib.h"
#include "platform/explode.h"

namespace {

struct Unpacked {
    unsigned result = 0;
    std::vector<unsigned> block_sizes;
    std::vector<uint8_t> bytes;
};

// Ours reads in short pieces of varying size, as a file's end or a pipe would give them.
const uint8_t* input;
size_t input_size, input_at;
Splitter* pieces;
Unpacked* our_output;

uint16_t our_read(uint8_t* buffer, uint16_t* count) {
    const size_t n = std::min({size_t(*count), input_size - input_at, pieces->next()});
    std::copy_n(input + input_at, n, buffer);  // not memcpy: an empty input has no data
    input_at += n;
    return uint16_t(n);
}

void our_write(uint8_t* buffer, uint16_t* count) {
    our_output->block_sizes.push_back(*count);
    our_output->bytes.insert(our_output->bytes.end(), buffer, buffer + *count);
}

struct StormIo {
    const uint8_t* data;
    size_t size, at;
    Unpacked* out;
};

unsigned storm_read(char* buffer, unsigned* size, void* param) {
    auto& io = *static_cast<StormIo*>(param);
    const size_t n = std::min(size_t(*size), io.size - io.at);
    std::copy_n(io.data + io.at, n, buffer);
    io.at += n;
    return unsigned(n);
}

void storm_write(char* buffer, unsigned* size, void* param) {
    auto& io = *static_cast<StormIo*>(param);
    io.out->block_sizes.push_back(*size);
    io.out->bytes.insert(io.out->bytes.end(), buffer, buffer + *size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t our_work[explode_work_area_size];
    static char storm_work[explode_work_size];
    Unpacked ours;
    Splitter splitter(size);
    input = data;
    input_size = size;
    input_at = 0;
    pieces = &splitter;
    our_output = &ours;
    ours.result = explode(our_read, our_write, our_work);

    // Behind a good header the output keeps the contract: blocks of 4,096, then one of 0-4,095.
    if (size >= 2 && data[0] <= 1 && data[1] >= 4 && data[1] <= 6) {
        if (ours.block_sizes.empty() || ours.block_sizes.back() >= 4096) __builtin_trap();
        for (size_t i = 0; i + 1 < ours.block_sizes.size(); ++i)
            if (ours.block_sizes[i] != 4096) __builtin_trap();
    }
    if (size <= 4) return 0;

    Unpacked theirs;
    StormIo io{data, size, 0, &theirs};
    theirs.result = ::explode(storm_read, storm_write, storm_work, &io);
    if (ours.result == ExplodeBadData) {
        if (ours.bytes.size() > theirs.bytes.size() ||
            !std::equal(ours.bytes.begin(), ours.bytes.end(), theirs.bytes.begin()))
            __builtin_trap();
        return 0;
    }
    if (ours.result != theirs.result || ours.block_sizes != theirs.block_sizes ||
        ours.bytes != theirs.bytes)
        __builtin_trap();
    return 0;
}
