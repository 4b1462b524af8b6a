#include "packer/store.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "pklib/pklib.h"

namespace packer {

namespace {

// implode and explode hand the same param to both callbacks.
struct Streams {
    std::span<const uint8_t> in;
    size_t read = 0;
    std::vector<uint8_t> out;
};

unsigned int read_input(char* buf, unsigned int* size, void* param) {
    Streams& s = *static_cast<Streams*>(param);
    const size_t n = std::min<size_t>(*size, s.in.size() - s.read);
    std::memcpy(buf, s.in.data() + s.read, n);
    s.read += n;
    return unsigned(n);
}

void write_output(char* buf, unsigned int* size, void* param) {
    Streams& s = *static_cast<Streams*>(param);
    s.out.insert(s.out.end(), buf, buf + *size);
}

void put_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Appends an entry's stream to the store; returns where it starts.
uint32_t add_stream(Store& store, std::span<const uint8_t> content, unsigned type,
                    uint32_t* packed_length) {
    const uint32_t offset = uint32_t(store.bytes.size());
    const std::vector<uint8_t> stream = implode_entry(content, type);
    store.bytes.insert(store.bytes.end(), stream.begin(), stream.end());
    const uint32_t crc = uint32_t(crc32(0, content.data(), uInt(content.size())));
    store.checks.push_back({offset, uint32_t(content.size()), crc});
    if (packed_length) *packed_length = uint32_t(stream.size());
    return offset;
}

}  // namespace

std::vector<uint8_t> implode_entry(std::span<const uint8_t> data, unsigned type) {
    // An empty input gives no stream at all, and the reader could not tell it from damage.
    if (data.empty()) throw std::invalid_argument("implode_entry: empty entry");
    std::vector<char> work(implode_work_size);
    Streams s{data, 0, {}};
    unsigned int dsize = 4096;
    if (implode(read_input, write_output, work.data(), &s, &type, &dsize) != 0)
        throw std::runtime_error("implode failed");
    return std::move(s.out);
}

std::optional<std::vector<uint8_t>> explode_entry(std::span<const uint8_t> stream) {
    std::vector<char> work(explode_work_size);
    Streams s{stream, 0, {}};
    if (explode(read_input, write_output, work.data(), &s) != 0) return std::nullopt;
    return std::move(s.out);
}

Store build_store(
    const std::array<std::array<StoreEntry, items_per_section>, section_count>& entries,
    std::span<const uint8_t> opening) {
    Store store;
    for (int s = 0; s < section_count; ++s) {
        for (int i = 0; i < items_per_section; ++i) {
            const StoreEntry& e = entries[s][i];
            MenuItem& item = store.table[s][i];
            if (e.kind == EntryKind::Empty) continue;  // all 42 bytes stay 0
            std::copy(e.title.begin(), e.title.end(), item.title);
            item.marker = 0xFE;
            // Entries without a stream point where the next one starts, with length 0.
            put_le32(item.content_offset, uint32_t(store.bytes.size()));
            switch (e.kind) {
                case EntryKind::Text:
                    item.kind = NotSelectable;
                    break;
                case EntryKind::Inert:
                    item.kind = Inert;
                    break;
                case EntryKind::Article:
                case EntryKind::Picture: {
                    const bool article = e.kind == EntryKind::Article;
                    item.kind = article ? Article : Picture;
                    uint32_t packed_length = 0;
                    add_stream(store, e.content, article ? pk_ascii : pk_binary, &packed_length);
                    put_le32(item.packed_length, packed_length);
                    break;
                }
                case EntryKind::Empty:
                    break;
            }
        }
    }
    store.opening_offset = add_stream(store, opening, pk_binary, nullptr);
    return store;
}

}  // namespace packer
