// qz13-modgen OUT.mod: writes the background module, the same bytes on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "mod.h"
#include "song.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.mod\n", argv[0]);
        return 2;
    }
    try {
        std::vector<uint8_t> bytes = modgen::encode_mod(modgen::compose());
        std::filesystem::path out = argv[1];
        // Left alone when unchanged, so that nothing downstream rebuilds for nothing.
        {
            std::ifstream in(out, std::ios::binary);
            if (in && std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) == bytes)
                return 0;
        }
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "qz13-modgen: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qz13-modgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
