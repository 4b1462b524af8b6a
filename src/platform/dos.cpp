#include "platform/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/input_wait.h"

namespace {

// DOS's file table: handles 0-4 are the standard devices, files start at 5.
constexpr int first_file_handle = 5;
std::vector<std::FILE*> files;

std::FILE* file_of(int handle) {
    size_t i = size_t(handle - first_file_handle);
    return handle >= first_file_handle && i < files.size() ? files[i] : nullptr;
}

// Opening a pipe for reading waits for its writer, and a folder or a device is no file: only a
// regular file is opened, and without waiting.
std::FILE* open_regular_file(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    std::FILE* f = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        f = fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

}  // namespace

void dos_print(const char* text) {
    auto& m = machine::the_machine();
    for (const char* p = text; *p != '$'; ++p) m.print_char(uint8_t(*p));
}

int32_t dos_write(int handle, const char* text, uint16_t count) {
    if (handle != 1 && handle != 2) return -1;
    auto& m = machine::the_machine();
    for (uint16_t i = 0; i < count; ++i) m.print_char(uint8_t(text[i]), handle == 2);
    return count;
}

int dos_open(const char* name) {
    std::FILE* f = open_regular_file(name);
    machine::the_machine().trace(std::string("open ") + name + (f ? " ok" : " fail"));
    if (!f) return -1;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]) {
            files[i] = f;
            return int(i) + first_file_handle;
        }
    }
    files.push_back(f);
    return int(files.size()) - 1 + first_file_handle;
}

void dos_close(int handle) {
    if (std::FILE* f = file_of(handle)) {
        std::fclose(f);
        files[size_t(handle - first_file_handle)] = nullptr;
    }
}

int32_t dos_read(int handle, void* buffer, uint16_t count) {
    std::FILE* f = file_of(handle);
    if (!f) return -1;
    size_t n = std::fread(buffer, 1, count, f);
    if (n < count && std::ferror(f)) return -1;
    return int32_t(n);
}

int64_t dos_seek(int handle, int32_t offset, SeekFrom from) {
    std::FILE* f = file_of(handle);
    if (!f) return -1;
    const int whence = from == SeekFrom::Start ? SEEK_SET
                       : from == SeekFrom::End ? SEEK_END
                                               : SEEK_CUR;
    // DOS refuses a move before the start of the file; so do we.
    if (fseeko(f, offset, whence) != 0) return -1;
    return int64_t(ftello(f));
}

void dos_resize_memory(uint16_t) {
    // Our program's memory is the host's; there is nothing to give back.
}

void dos_exit(uint8_t code) {
    // Files left open are closed by DOS when the process ends.
    for (std::FILE*& f : files) {
        if (f) std::fclose(f);
        f = nullptr;
    }
    machine::the_machine().trace("exit " + std::to_string(code));
    throw machine::ProcessExit{code};
}

uint8_t dos_read_char_no_echo() {
    static int pending_scan = -1;
    if (pending_scan >= 0) {
        uint8_t scan = uint8_t(pending_scan);
        pending_scan = -1;
        return scan;
    }
    uint16_t key = wait_for_key();
    if ((key & 0xFF) == 0) pending_scan = key >> 8;
    return uint8_t(key & 0xFF);
}
