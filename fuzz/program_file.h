// The program file for the targets that read the content store: issue #13's own store, as the
// program finds it from the end of its file, with the input as its last stream - the bytes
// in front of it are the store's own, and explode meets the file's end right after it. The
// store's own bytes go back after each input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/builtin.h"

class ProgramFile {
  public:
    // In the current folder, as QZ#13.EXE; store_path is the store the program was built with.
    explicit ProgramFile(const char* store_path) : store_(size_t(-int64_t(content_store_offset))) {
        std::FILE* in = std::fopen(store_path, "rb");
        const bool read = in && std::fread(store_.data(), 1, store_.size(), in) == store_.size() &&
                          std::fgetc(in) == EOF;
        if (in) std::fclose(in);
        if (!read) {
            std::fprintf(stderr, "%s: not the store this program was built with\n", store_path);
            std::exit(1);
        }
        fd_ = ::open("QZ#13.EXE", O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd_ < 0 || !put(store_.data(), store_.size(), 0)) {
            std::perror("QZ#13.EXE");
            std::exit(1);
        }
    }
    ~ProgramFile() { ::close(fd_); }

    // The input as the store's last bytes (as much of it as the store holds); returns the
    // entry offset where it starts.
    uint32_t place(const uint8_t* data, size_t size) {
        placed_ = std::min(size, store_.size());
        const size_t at = store_.size() - placed_;
        put(data + (size - placed_), placed_, at);
        return uint32_t(at);
    }
    // The store's own bytes back where the input was.
    void restore() {
        const size_t at = store_.size() - placed_;
        put(store_.data() + at, placed_, at);
    }

  private:
    bool put(const uint8_t* data, size_t size, size_t at) {
        return ::pwrite(fd_, data, size, off_t(at)) == ssize_t(size);
    }

    std::vector<uint8_t> store_;
    int fd_ = -1;
    size_t placed_ = 0;
};
