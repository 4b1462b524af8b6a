#include "content/content_store.h"

#include "control/startup.h"
#include "data/builtin.h"
#include "platform/dos.h"

int program_file = -1;
uint8_t explode_work_area[explode_work_area_size];

namespace {
constexpr const char* program_name = "QZ#13.EXE";
}

void unpack_item(uint32_t entry_offset, ExplodeWrite write) {
    program_file = dos_open(program_name);
    if (program_file < 0)
        leave_program_after_failure("QZ#13.EXE: the program file is not in the current folder, so its "
                                    "articles and pictures cannot be read.");
    // From the end back to the store's first byte, then forward to the entry. A file shorter
    // than its store was cut: seeking before its start fails.
    if (!dos_seek(program_file, content_store_offset, SeekFrom::End) ||
        !dos_seek(program_file, int32_t(entry_offset), SeekFrom::Current))
        leave_program_after_failure("QZ#13.EXE: the program file is cut short; its articles and pictures are lost.");
    if (explode(read_packed, write, explode_work_area) != 0)
        leave_program_after_failure("QZ#13.EXE: an article or picture in the program file is damaged.");
    dos_close(program_file);
    program_file = -1;
}

uint16_t read_packed(uint8_t* buffer, uint16_t* count) {
    // A read error ends the input, so a broken entry makes explode fail.
    int32_t n = dos_read(program_file, buffer, *count);
    return n < 0 ? 0 : uint16_t(n);
}
