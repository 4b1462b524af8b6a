#include "pcx.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

void put16(std::vector<uint8_t>& out, size_t at, unsigned value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

// A run of one colour within a row, as the coder will write it.
struct Run {
    uint8_t colour;
    int length;       // 1-63
    bool forced_run;  // a single pixel below C0h written as C1h xx to spend a byte
};

size_t coded_size(const Run& r) {
    return (r.length == 1 && r.colour < 0xC0 && !r.forced_run) ? 1 : 2;
}

}  // namespace

std::vector<uint8_t> encode_pcx(const Picture& p, std::optional<unsigned> last_block) {
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * p.height)
        throw std::runtime_error("encode_pcx: picture has no pixels or a wrong pixel count");

    // Runs never cross a row, as ZSoft's own encoder does it.
    std::vector<Run> runs;
    for (int y = 0; y < p.height; ++y) {
        int x = 0;
        while (x < p.width) {
            uint8_t c = p.at(x, y);
            int n = 1;
            while (x + n < p.width && n < 63 && p.at(x + n, y) == c) ++n;
            runs.push_back({c, n, false});
            x += n;
        }
    }

    size_t data = 0;
    for (const Run& r : runs) data += coded_size(r);
    const size_t fixed = 128 + 769;

    if (last_block) {
        size_t extra = (*last_block + 4096 - (fixed + data) % 4096) % 4096;
        // Two bytes more: a run split in two, both halves written as runs.
        for (size_t i = 0; i < runs.size() && extra >= 2; ++i) {
            while (runs[i].length >= 2 && extra >= 2) {
                Run tail{runs[i].colour, 1, true};
                runs[i].length -= 1;
                runs[i].forced_run = true;
                runs.insert(runs.begin() + long(i) + 1, tail);
                extra -= 2;
            }
        }
        // One byte more: a single pixel below C0h written as a run.
        for (size_t i = 0; i < runs.size() && extra > 0; ++i) {
            if (runs[i].length == 1 && runs[i].colour < 0xC0 && !runs[i].forced_run) {
                runs[i].forced_run = true;
                --extra;
            }
        }
        // Or a run below C0h split into a run and a single pixel.
        for (size_t i = 0; i < runs.size() && extra > 0; ++i) {
            if (runs[i].length >= 2 && runs[i].colour < 0xC0) {
                Run tail{runs[i].colour, 1, false};
                runs[i].length -= 1;
                runs[i].forced_run = true;
                runs.insert(runs.begin() + long(i) + 1, tail);
                --extra;
            }
        }
        if (extra != 0)
            throw std::runtime_error("encode_pcx: cannot reach the asked last block size");
    }

    std::vector<uint8_t> out(128, 0);
    out[0] = 10;  // ZSoft
    out[1] = 5;   // version 5: 256-colour palette tail
    out[2] = 1;   // run-length coding
    out[3] = 8;   // bits per pixel
    put16(out, 8, unsigned(p.width - 1));
    put16(out, 10, unsigned(p.height - 1));
    put16(out, 12, unsigned(p.width));
    put16(out, 14, unsigned(p.height));
    out[65] = 1;  // planes
    put16(out, 66, unsigned(p.width));
    put16(out, 68, 1);  // colour palette
    for (const Run& r : runs) {
        if (coded_size(r) == 2) out.push_back(uint8_t(0xC0 | r.length));
        out.push_back(r.colour);
    }
    out.push_back(12);
    out.insert(out.end(), p.palette.begin(), p.palette.end());
    if (last_block && out.size() % 4096 != *last_block)
        throw std::runtime_error("encode_pcx: last block size not reached");
    return out;
}

void write_file_if_changed(const std::string& path, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), {});
            if (old == bytes) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}
