// The packer end to end on any issue folder: the input is cut at a marker no file of an issue
// holds into the manifest, a UTF-8 article (a.txt), a code page 437 article (b.437), a picture
// (p.pcx), the background (g.pcx) and the credits (c.txt and c.437). It may refuse anything; it
// must never crash, and on a fault it writes nothing. The stages apart: fuzz_packer_manifest,
// fuzz_packer_article.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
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
    // Not std::string::find: it compares with memcmp at every NUL of the pictures, and
    // libFuzzer's hook on each memcmp made the search a fifth of a run.
    static const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    std::vector<std::string> part;
    for (auto at = input.begin();;) {
        const auto end =
            part.size() + 1 < parts ? std::search(at, input.end(), searcher) : input.end();
        part.emplace_back(at, end);
        if (end == input.end()) break;
        at = end + std::ptrdiff_t(marker.size());
    }
    part.resize(parts);
    // The same files each run, written over; the outputs go, so that what a run writes shows.
    fs::remove_all("out");
    fs::create_directory("issue");
    for (size_t i = 0; i < parts; ++i) {
        std::FILE* f = std::fopen(("issue/" + std::string(files[i])).c_str(), "wb");
        if (!f || std::fwrite(part[i].data(), 1, part[i].size(), f) != part[i].size())
            __builtin_trap();
        std::fclose(f);
    }
    fs::copy_file("issue/c.txt", "issue/c.437", fs::copy_options::overwrite_existing);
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
