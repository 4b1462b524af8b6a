// The packer on any manifest and sources: an input cut into a manifest, an article, a picture
// and a credits file. It may refuse anything; it must never crash or write on a fault.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "packer/packer.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_scratch_folder("qz13-fuzz-packer");
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Parts are separated by a form feed: manifest, article, picture, credits.
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t end = input.find('\f', at);
        parts.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos || parts.size() == 4) break;
        at = end + 1;
    }
    parts.resize(4);
    fs::remove_all("issue");
    fs::remove_all("out");
    fs::create_directories("issue");
    fs::create_directories("out");
    const char* names[] = {"issue/manifest.txt", "issue/a.txt", "issue/p.pcx", "issue/credits.txt"};
    for (int i = 0; i < 4; ++i) std::ofstream(names[i], std::ios::binary).write(parts[size_t(i)].data(), std::streamsize(parts[size_t(i)].size()));
    const std::vector<std::string> args = {"--issue", "issue", "--source", "out/issue_data.cpp",
                                           "--store", "out/store.bin", "--out-dir", "out"};
    std::ostringstream err;
    const int status = packer::run_packer(args, err);
    // On a fault nothing is written.
    if (status != 0 && (fs::exists("out/store.bin") || fs::exists("out/issue_data.cpp"))) __builtin_trap();
    return 0;
}
