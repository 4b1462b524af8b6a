#include "packer/packer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "packer/issue.h"
#include "packer/source.h"

namespace packer {

namespace fs = std::filesystem;

namespace {

constexpr const char* module_file_name = "QZ#13.MOD";

// What the build writes: the generated source, the store, and the module copy in out_dir.
struct Options {
    fs::path issue;
    std::vector<fs::path> search;
    fs::path source;
    fs::path store;
    fs::path out_dir;
};

constexpr std::string_view usage =
    "usage: qz13-pack --issue DIR [--search DIR]... --source OUT.cpp --store OUT.bin "
    "--out-dir DIR";

std::optional<Options> parse_args(std::span<const std::string> args, std::ostream& err) {
    Options o;
    bool ok = true;
    const auto once = [&](fs::path& slot, std::string_view name, const std::string& value) {
        if (!slot.empty()) {
            err << "qz13-pack: " << name << " given twice\n";
            ok = false;
        }
        slot = value;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool known = a == "--issue" || a == "--search" || a == "--source" || a == "--store" ||
                           a == "--out-dir";
        if (!known) {
            err << "qz13-pack: unknown argument '" << a << "'\n";
            ok = false;
            continue;
        }
        if (i + 1 == args.size() || args[i + 1].empty()) {
            err << "qz13-pack: " << a << " needs a value\n";
            ok = false;
            break;
        }
        const std::string& value = args[++i];
        if (a == "--search") o.search.emplace_back(value);
        if (a == "--issue") once(o.issue, a, value);
        if (a == "--source") once(o.source, a, value);
        if (a == "--store") once(o.store, a, value);
        if (a == "--out-dir") once(o.out_dir, a, value);
    }
    const bool read_all = ok;  // a broken command line is reason enough
    for (const auto& [slot, name] : {std::pair{&o.issue, "--issue"},
                                     {&o.source, "--source"},
                                     {&o.store, "--store"},
                                     {&o.out_dir, "--out-dir"}}) {
        if (slot->empty() && read_all) {
            err << "qz13-pack: " << name << " is required\n";
            ok = false;
        }
    }
    if (!ok) {
        err << usage << '\n';
        return std::nullopt;
    }
    return o;
}

// One output on its way: written next to its place under a temporary name, then renamed, so
// that a failed run leaves the old file as it was.
struct Output {
    fs::path path;
    std::string_view bytes;
    fs::path temporary() const { return fs::path(path.string() + ".tmp"); }
};

bool write_file(const fs::path& path, std::string_view bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int write_errno = errno;
    if (std::fclose(f) != 0 || !written) {
        error = std::strerror(written ? errno : write_errno);
        return false;
    }
    return true;
}

bool write_outputs(const std::vector<Output>& outputs, std::ostream& err) {
    std::error_code ec;
    for (const Output& o : outputs) {
        const fs::path dir = o.path.parent_path();
        if (!dir.empty() && !fs::create_directories(dir, ec) && ec) {
            err << dir.string() << ": cannot make the folder: " << ec.message() << '\n';
            return false;
        }
    }
    // All temporaries first: a fault in any of them leaves every old output in place.
    for (size_t i = 0; i < outputs.size(); ++i) {
        std::string error;
        if (!write_file(outputs[i].temporary(), outputs[i].bytes, error)) {
            err << outputs[i].temporary().string() << ": cannot write: " << error << '\n';
            for (size_t j = 0; j <= i; ++j) fs::remove(outputs[j].temporary(), ec);
            return false;
        }
    }
    for (const Output& o : outputs) {
        fs::rename(o.temporary(), o.path, ec);
        if (ec) {
            err << o.path.string() << ": cannot write: " << ec.message() << '\n';
            return false;
        }
    }
    return true;
}

std::string_view as_chars(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

int run_packer(std::span<const std::string> args, std::ostream& err) {
    const std::optional<Options> options = parse_args(args, err);
    if (!options) return 1;
    try {
        Faults faults;
        const std::optional<Issue> issue = build_issue(options->issue, options->search, faults);
        for (const std::string& m : faults.messages) err << m << '\n';
        for (const std::string& w : faults.warnings) err << w << '\n';
        if (!issue) return 1;
        const std::string source = generate_source(*issue);
        const fs::path module = options->out_dir / module_file_name;
        std::vector<Output> outputs = {{options->store, as_chars(issue->store)},
                                       {options->source, source}};
        if (issue->module) outputs.push_back({module, as_chars(*issue->module)});
        if (!write_outputs(outputs, err)) return 1;
        // An issue without music must not play the last build's module.
        if (!issue->module) {
            std::error_code ec;
            fs::remove(module, ec);
            if (ec) {
                err << module.string() << ": cannot remove the old module: " << ec.message()
                    << '\n';
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        err << "qz13-pack: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace packer
