// Cuts an issue's content store into seeds for the fuzz targets: each stream as it is packed
// (OUTDIR/packed), and unpacked by kind (OUTDIR/articles, OUTDIR/pictures, with the built-in
// background among the pictures). Linked with the issue's own tables.
// Usage: qz13-fuzz-seeds-ISSUE STORE OUTDIR NAME
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/builtin.h"
#include "platform/explode.h"

namespace {

const std::vector<uint8_t>* packed;
size_t packed_at;
std::vector<uint8_t> unpacked;

uint16_t read_packed(uint8_t* buffer, uint16_t* count) {
    size_t n = std::min(size_t(*count), packed->size() - packed_at);
    std::copy_n(packed->data() + packed_at, n, buffer);
    packed_at += n;
    return uint16_t(n);
}

void write_unpacked(uint8_t* buffer, uint16_t* count) {
    unpacked.insert(unpacked.end(), buffer, buffer + *count);
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) {
        std::fprintf(stderr, "qz13-fuzz-seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Article or picture, from the section table; a stream no entry names is the opening picture.
ItemKind kind_of(uint32_t offset) {
    for (const auto& section : section_table)
        for (const MenuItem& item : section)
            if ((item.kind == Article || item.kind == Picture) &&
                read_le32(item.content_offset) == offset)
                return ItemKind(item.kind);
    return Picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s STORE OUTDIR NAME\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> store((std::istreambuf_iterator<char>(in)), {});
    if (store.size() != size_t(-int64_t(content_store_offset))) {
        std::fprintf(stderr, "%s: not the store this program was built with\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2], name = argv[3];
    static uint8_t work[explode_work_area_size];
    for (uint32_t i = 0; i < stream_check_count; ++i) {
        const uint32_t start = stream_checks[i].offset;
        const uint32_t end =
            i + 1 < stream_check_count ? stream_checks[i + 1].offset : uint32_t(store.size());
        const std::vector<uint8_t> stream(store.begin() + start, store.begin() + end);
        const std::string file = name + "-" + std::to_string(i);
        write_file(out + "/packed/" + file, stream.data(), stream.size());
        packed = &stream;
        packed_at = 0;
        unpacked.clear();
        if (explode(read_packed, write_unpacked, work) != ExplodeOk) {
            std::fprintf(stderr, "%s: stream %u does not unpack\n", argv[1], i);
            return 1;
        }
        const char* folder = kind_of(start) == Article ? "/articles/" : "/pictures/";
        write_file(out + folder + file, unpacked.data(), unpacked.size());
    }
    write_file(out + "/pictures/" + name + "-background", background_pcx, background_pcx_size);
    return 0;
}
