// The store's stage of unpack_item with the real explode, without a viewer behind it: the
// input is the program file's last stream (fuzz/program_file.h), and it is unpacked. Either it
// comes out whole, in explode's blocks, with the size and CRC-32 the issue recorded for a
// stream there, or the program ends the orderly way, with exit code 2.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/content_store.h"
#include "data/builtin.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/program_file.h"

namespace {

std::vector<uint16_t> block_sizes;
uLong crc;
size_t unpacked;

void collect(uint8_t* block, uint16_t* count) {
    block_sizes.push_back(*count);
    crc = crc32(crc, block, *count);
    unpacked += *count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_scratch_folder("qz13-fuzz-unpack");
    static ProgramFile program_file(QZ13_STORE);
    const uint32_t entry = program_file.place(data, size);
    fresh_machine();
    block_sizes.clear();
    crc = crc32(0, nullptr, 0);
    unpacked = 0;
    try {
        unpack_item(entry, collect);
    } catch (const machine::ProcessExit& e) {
        if (e.code != 2) __builtin_trap();
        program_file.restore();
        return 0;
    }
    program_file.restore();
    const StreamCheck* check =
        std::find_if(stream_checks, stream_checks + stream_check_count,
                     [&](const StreamCheck& c) { return c.offset == entry; });
    if (check == stream_checks + stream_check_count || unpacked != check->unpacked_size ||
        crc != check->crc32)
        __builtin_trap();
    for (size_t i = 0; i < block_sizes.size(); ++i)
        if (i + 1 < block_sizes.size() ? block_sizes[i] != 4096 : block_sizes[i] >= 4096)
            __builtin_trap();
    return 0;
}
