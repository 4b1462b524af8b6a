#include "content/content_store.h"

#include "control/startup.h"
#include "data/builtin.h"
#include "platform/checksum.h"
#include "platform/dos.h"

int program_file = -1;
uint8_t explode_work_area[explode_work_area_size];

namespace {

constexpr const char* program_name = "QZ#13.EXE";

// What the entry being unpacked must come to, and what has come so far: explode cannot see
// every damage, and a damaged entry must not be shown as if it were content.
ExplodeWrite viewer_write = nullptr;
uint32_t unpacked_size = 0;
uint32_t unpacked_crc = 0;

void checked_write(uint8_t* block, uint16_t* count) {
    unpacked_crc = crc32_update(unpacked_crc, block, *count);
    unpacked_size += *count;
    viewer_write(block, count);
}

const StreamCheck* check_of(uint32_t entry_offset) {
    for (uint32_t i = 0; i < stream_check_count; ++i)
        if (stream_checks[i].offset == entry_offset) return &stream_checks[i];
    return nullptr;
}

}  // namespace

void unpack_item(uint32_t entry_offset, ExplodeWrite write) {
    program_file = dos_open(program_name);
    if (program_file < 0)
        leave_program_after_failure(
            "QZ#13.EXE: the program file is not in the current folder, so its "
            "articles and pictures cannot be read.");
    // From the end back to the store's first byte, then forward to the entry. A file shorter
    // than its store was cut: seeking before its start fails.
    if (dos_seek(program_file, content_store_offset, SeekFrom::End) < 0 ||
        dos_seek(program_file, int32_t(entry_offset), SeekFrom::Current) < 0)
        leave_program_after_failure(
            "QZ#13.EXE: the program file is cut short; its articles and pictures are lost.");
    viewer_write = write;
    unpacked_size = 0;
    unpacked_crc = 0;
    const StreamCheck* check = check_of(entry_offset);
    if (explode(read_packed, checked_write, explode_work_area) != ExplodeOk || !check ||
        unpacked_size != check->unpacked_size || unpacked_crc != check->crc32)
        leave_program_after_failure(
            "QZ#13.EXE: an article or picture in the program file is damaged.");
    dos_close(program_file);
    program_file = -1;
}

uint16_t read_packed(uint8_t* buffer, uint16_t* count) {
    // A read error ends the input, so a broken entry makes explode fail.
    int32_t n = dos_read(program_file, buffer, *count);
    return n < 0 ? 0 : uint16_t(n);
}
