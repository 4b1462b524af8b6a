// The layers of DESIGN.md, checked where they are made or broken: in the includes of every source
// file under src/ and tools/. The rules are a table here, and that table is DESIGN.md's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The libraries a layer may name, by the headers that give them away. Any other header in
// angle brackets is the C++ or C library's or the operating system's.
const std::map<std::string, std::vector<std::string>> libraries = {
    {"SDL", {"SDL.h", "SDL2/", "SDL_"}},
    {"libopenmpt", {"libopenmpt/"}},
    {"zlib", {"zlib.h"}},
    {"libpng", {"png.h"}},
    {"StormLib", {"StormLib.h"}},
    {"GoogleTest", {"gtest/", "gmock/"}},
    {"Google Benchmark", {"benchmark/"}},
    {"MagickWand", {"MagickWand/", "wand/"}},
    {"libdynamite", {"dynamite"}},
};

struct Layer {
    std::set<std::string> folders;      // the layer itself: its folders may include each other
    std::set<std::string> may_include;  // folders, or single headers, of other layers
    std::set<std::string> libraries;    // names from the table above
    bool operator==(const Layer&) const = default;
};

// What each folder may include: DESIGN.md's table of layers.
const std::vector<Layer> layers = {
    {{"src/content", "src/control", "src/input", "src/screen"}, {"src/data", "src/platform"}, {}},
    {{"src/codec"}, {}, {}},
    {{"src/modfile"}, {}, {}},
    {{"src/data"}, {}, {}},
    {{"src/pklib"}, {}, {}},
    {{"src/platform"}, {"src/machine", "src/modfile"}, {"libopenmpt"}},
    {{"src/machine"}, {}, {}},
    {{"src/host/common"}, {"src/codec", "src/machine"}, {"libpng"}},
    {{"src/host/headless"},
     {"src/codec", "src/control/startup.h", "src/host/common", "src/machine"},
     {}},
    {{"src/host/sdl"},
     {"src/codec", "src/control/startup.h", "src/host/common", "src/machine"},
     {"SDL"}},
    {{"src/host/web"},
     {"src/codec", "src/control/startup.h", "src/host/common", "src/machine"},
     {}},
    {{"tools/packer"}, {"src/codec", "src/data", "src/modfile", "src/pklib"}, {"zlib"}},
    {{"tools/fontconv"}, {"src/codec"}, {"zlib"}},
    {{"tools/picgen"}, {"src/codec"}, {}},
    {{"tools/modgen"}, {}, {}},
    {{"tools/icon"}, {}, {"libpng"}},
};

bool within(const std::string& path, const std::string& folder_or_file) {
    return path == folder_or_file || path.rfind(folder_or_file + "/", 0) == 0;
}

// The layer of a source file: the row with the longest folder that holds it.
const Layer* layer_of(const std::string& path, std::string* folder = nullptr) {
    const Layer* found = nullptr;
    size_t longest = 0;
    for (const Layer& layer : layers)
        for (const std::string& f : layer.folders)
            if (within(path, f) && f.size() > longest) {
                found = &layer, longest = f.size();
                if (folder) *folder = f;
            }
    return found;
}

std::string join(const std::set<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "nothing" : out;
}

// Where a quoted include leads, as the compilers look: beside the including file, in the
// layer's own folders, then from src/ and tools/. Empty when it leads nowhere.
std::string resolve(const fs::path& root, const std::string& file, const std::string& name,
                    const Layer& layer) {
    std::vector<fs::path> bases = {fs::path(file).parent_path()};
    for (const std::string& f : layer.folders) bases.emplace_back(f);
    bases.emplace_back("src");
    bases.emplace_back("tools");
    for (const fs::path& base : bases) {
        const fs::path candidate = (base / name).lexically_normal();
        if (fs::is_regular_file(root / candidate)) return candidate.generic_string();
    }
    return {};
}

// Every include under src/ and tools/ of the tree at root that the table does not allow, one
// line each: "file:line: what is wrong". files counts the source files read.
std::vector<std::string> check_includes(const fs::path& root, int* files = nullptr) {
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::set<std::string> source_kinds = {".h", ".hpp", ".c", ".cc", ".cpp"};
    std::vector<std::string> faults;
    int count = 0;
    for (const char* top : {"src", "tools"}) {
        if (!fs::is_directory(root / top)) continue;
        std::vector<std::string> paths;
        for (const auto& e : fs::recursive_directory_iterator(root / top))
            if (e.is_regular_file() && source_kinds.count(e.path().extension().string()))
                paths.push_back(fs::relative(e.path(), root).generic_string());
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            ++count;
            std::string folder;
            const Layer* layer = layer_of(path, &folder);
            if (!layer) {
                faults.push_back(path + ": its folder has no row in the table of layers");
                continue;
            }
            std::ifstream in(root / path);
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch m;
                if (!std::regex_search(text, m, include_line)) continue;
                const std::string where = path + ":" + std::to_string(line) + ": ";
                const std::string name = m[2];
                if (m[1] == "<") {
                    for (const auto& [library, headers] : libraries)
                        for (const std::string& h : headers)
                            if (name.rfind(h, 0) == 0 && !layer->libraries.count(library))
                                faults.push_back(where + "includes <" + name + "> of " + library +
                                                 ", but " + folder + " may use " +
                                                 join(layer->libraries));
                    continue;
                }
                const std::string target = resolve(root, path, name, *layer);
                if (target.empty()) {
                    faults.push_back(where + "includes \"" + name + "\", which is nowhere");
                    continue;
                }
                bool allowed = false;
                for (const std::string& f : layer->folders) allowed |= within(target, f);
                for (const std::string& f : layer->may_include) allowed |= within(target, f);
                if (!allowed)
                    faults.push_back(where + "includes " + target + ", but " + folder +
                                     " may include only its own layer and " +
                                     join(layer->may_include));
            }
        }
    }
    if (files) *files = count;
    return faults;
}

std::set<std::string> backticked(const std::string& cell) {
    std::set<std::string> out;
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it) {
        const std::string s = (*it)[1];
        if (s.rfind("src/", 0) == 0 || s.rfind("tools/", 0) == 0) out.insert(s);
    }
    return out;
}

// The rows of DESIGN.md's table of layers that name folders of src/ or tools/.
std::vector<Layer> design_layers(const std::string& design) {
    std::vector<Layer> out;
    std::istringstream in(design);
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) in_section = line.rfind("## Layers", 0) == 0;
        if (!in_section || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        if (cells.size() < 3) continue;
        Layer layer{backticked(cells[0]), backticked(cells[2]), {}};
        if (layer.folders.empty()) continue;
        for (const auto& [library, headers] : libraries)
            if (std::regex_search(cells[2],
                                  std::regex("(^|[^A-Za-z0-9])" + library + "($|[^A-Za-z0-9])")))
                layer.libraries.insert(library);
        out.push_back(layer);
    }
    return out;
}

std::string describe(const Layer& l) {
    return join(l.folders) + " may include " + join(l.may_include) + " and use " +
           join(l.libraries);
}

}  // namespace

TEST(Layers, EveryIncludeOfEveryFolderIsOneTheTableAllows) {
    int files = 0;
    const std::vector<std::string> faults = check_includes(QZ13_SOURCE_DIR, &files);
    EXPECT_GT(files, 150);  // src/ and tools/ were really read
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(Layers, TheTableIsDesignMdsTableOfLayers) {
    const std::vector<Layer> design = design_layers(read_text(QZ13_SOURCE_DIR "/DESIGN.md"));
    for (const Layer& l : layers)
        EXPECT_NE(std::find(design.begin(), design.end(), l), design.end())
            << "DESIGN.md has no row saying " << describe(l);
    for (const Layer& l : design)
        EXPECT_NE(std::find(layers.begin(), layers.end(), l), layers.end())
            << "DESIGN.md's row saying " << describe(l) << " is not in this test's table";
}

TEST(Layers, ForbiddenIncludesAreFoundWhereverTheyHide) {
    TempDir tree;
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((tree.path() / path).parent_path());
        std::ofstream(tree.path() / path) << text;
    };
    write("src/machine/machine.h", "#pragma once\n");
    write("src/control/startup.h", "#pragma once\n");
    write("src/screen/text.h", "#pragma once\n");
    write("src/platform/ports.h", "#pragma once\n");
    write("src/screen/text.cpp",
          "#include \"screen/text.h\"\n#include \"platform/ports.h\"\n#include <vector>\n"
          "#include \"machine/machine.h\"\n  #  include \"../machine/machine.h\"\n");
    write("src/platform/ports.cpp", "#include \"platform/ports.h\"\n#include <SDL.h>\n");
    write("src/host/headless/host.cpp",
          "#include \"control/startup.h\"\n#include \"screen/text.h\"\n#include \"missing.h\"\n");
    write("src/newfolder/x.cpp", "\n");
    write("tools/packer/store.cpp", "#include \"machine/machine.h\"\n#include <zlib.h>\n");

    const std::vector<std::string> want = {
        "src/host/headless/host.cpp:2: includes src/screen/text.h, but src/host/headless may "
        "include "
        "only its own layer and src/codec, src/control/startup.h, src/host/common, src/machine",
        "src/host/headless/host.cpp:3: includes \"missing.h\", which is nowhere",
        "src/newfolder/x.cpp: its folder has no row in the table of layers",
        "src/platform/ports.cpp:2: includes <SDL.h> of SDL, but src/platform may use libopenmpt",
        "src/screen/text.cpp:4: includes src/machine/machine.h, but src/screen may include only "
        "its "
        "own layer and src/data, src/platform",
        "src/screen/text.cpp:5: includes src/machine/machine.h, but src/screen may include only "
        "its "
        "own layer and src/data, src/platform",
        "tools/packer/store.cpp:1: includes src/machine/machine.h, but tools/packer may include "
        "only "
        "its own layer and src/codec, src/data, src/modfile, src/pklib",
    };
    EXPECT_EQ(check_includes(tree.path()), want);
}
