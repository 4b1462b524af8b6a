// Cuts the content store into one file per stream, as seeds for the store's and
// explode's fuzz targets. Usage: qz13-fuzz-seeds PROGRAM-FILE OUTDIR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/builtin.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM-FILE OUTDIR\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    const size_t store_length = size_t(-int64_t(content_store_offset));
    if (file.size() < store_length) {
        std::fprintf(stderr, "%s: shorter than its content store\n", argv[1]);
        return 1;
    }
    const uint8_t* store = file.data() + file.size() - store_length;
    for (uint32_t i = 0; i < stream_check_count; ++i) {
        const uint32_t start = stream_checks[i].offset;
        const uint32_t end = i + 1 < stream_check_count ? stream_checks[i + 1].offset : uint32_t(store_length);
        std::ofstream(std::string(argv[2]) + "/stream-" + std::to_string(i), std::ios::binary)
            .write(reinterpret_cast<const char*>(store + start), std::streamsize(end - start));
    }
    return 0;
}
