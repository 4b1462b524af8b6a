// The packer end to end on any issue folder: the input is cut at a marker no file of an issue
// holds into the manifest, a UTF-8 article (a.txt), a code page 437 article (b.437), a picture
// (p.pcx), the background (g.pcx) and the credits (c.txt and c.437). It may refuse anything; it
// must never crash, and on a fault it writes nothing. The stages apart: fuzz_packer_manifest,
// fuzz_packer_article.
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
    static const char* const files[] = {"manifest.txt", "a.txt", "b.437",
                                        "p.pcx",        "g.pcx", "c.txt"};
    constexpr size_t parts = std::size(files);
    static const std::string marker("\0--qz13-part--\0", 15);
    std::vector<std::string> part;
    for (size_t at = 0;;) {
        const size_t end = part.size() + 1 < parts ? input.find(marker, at) : std::string::npos;
        part.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + marker.size();
    }
    part.resize(parts);
    fs::remove_all("issue");
    fs::remove_all("out");
    fs::create_directory("issue");
    for (size_t i = 0; i < parts; ++i)
        std::ofstream("issue/" + std::string(files[i]), std::ios::binary)
            .write(part[i].data(), std::streamsize(part[i].size()));
    fs::copy_file("issue/c.txt", "issue/c.437");
    const std::vector<std::string> args = {
        "--issue", "issue",         "--source",  "out/issue_data.cpp",
        "--store", "out/store.bin", "--out-dir", "out"};
    std::ostringstream err;
    const int status = packer::run_packer(args, err);
    // On a fault nothing is written.
    if (status != 0 && fs::exists("out") && !fs::is_empty("out")) __builtin_trap();
    if (status == 0 && !(fs::exists("out/store.bin") && fs::exists("out/issue_data.cpp")))
        __builtin_trap();
    return 0;
}
