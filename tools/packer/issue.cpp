#include "packer/issue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <system_error>

#include "modfile/protracker.h"
#include "packer/manifest.h"
#include "packer/pcx.h"

namespace packer {

namespace fs = std::filesystem;

namespace {

// The whole file, or the reason it cannot be read. Only a regular file is read, and opening it
// never waits (a pipe would wait for a writer). A file larger than `most` is not read at all;
// its size is set and the bytes are left empty.
std::optional<std::string> read_file(const fs::path& path, std::string& error, uint64_t* size,
                                     uint64_t most = std::numeric_limits<uint64_t>::max()) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int stat_errno = errno;
        error = fstat(fd, &st) != 0   ? std::strerror(stat_errno)
                : S_ISDIR(st.st_mode) ? "it is a folder"
                                      : "it is not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    *size = uint64_t(st.st_size);
    std::string bytes;
    if (*size > most) {
        ::close(fd);
        return bytes;
    }
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, size_t(n));
    const int read_errno = errno;
    ::close(fd);
    if (n < 0) {
        error = std::strerror(read_errno);
        return std::nullopt;
    }
    return bytes;
}

// Reads the files a manifest names, reporting faults at the naming line.
struct Loader {
    const fs::path& issue_dir;
    const std::vector<fs::path>& search;
    const std::string& manifest;
    Faults& faults;

    struct Loaded {
        std::string display;  // the path as messages show it
        std::string bytes;    // empty, unread, when the file is larger than asked for
        uint64_t size = 0;
    };

    std::optional<Loaded> load(int line, const std::string& path,
                               uint64_t most = std::numeric_limits<uint64_t>::max()) {
        const fs::path given(path);
        std::optional<fs::path> found;
        std::error_code ec;
        if (given.is_absolute()) {
            if (fs::exists(given, ec)) found = given;
        } else {
            if (fs::exists(issue_dir / given, ec)) found = issue_dir / given;
            for (size_t i = 0; !found && i < search.size(); ++i)
                if (fs::exists(search[i] / given, ec)) found = search[i] / given;
        }
        if (!found) {
            std::string where = given.is_absolute() ? "" : cat(" (looked in ", issue_dir.string());
            if (!given.is_absolute()) {
                for (const fs::path& s : search) where += cat(", ", s.string());
                where += ")";
            }
            faults.at(manifest, line, cat("cannot find ", path, where));
            return std::nullopt;
        }
        std::string error;
        uint64_t size = 0;
        std::optional<std::string> bytes = read_file(*found, error, &size, most);
        if (!bytes) {
            faults.at(manifest, line, cat("cannot read ", found->string(), ": ", error));
            return std::nullopt;
        }
        return Loaded{found->string(), std::move(*bytes), size};
    }

    std::string where(int line, const Loaded& file) const {
        return cat(manifest, ':', line, ": ", file.display);
    }

    // A file that several entries name is read and checked once: its faults are the file's,
    // reported once as its warnings are, and a file of junk named 180 times costs no more
    // than named once.
    std::map<std::string, std::optional<std::vector<uint8_t>>> pictures{};
    std::map<std::string, std::vector<uint8_t>> articles{};

    std::optional<std::vector<uint8_t>> picture(int line, const std::string& path, PcxUse use) {
        if (use == PcxUse::Picture) {
            if (auto known = pictures.find(path); known != pictures.end()) return known->second;
        }
        std::optional<Loaded> file = load(line, path);
        if (!file) return std::nullopt;
        const std::string at = where(line, *file);
        std::optional<std::vector<uint8_t>> pcx = check_pcx(
            std::vector<uint8_t>(file->bytes.begin(), file->bytes.end()), use, at, faults);
        if (pcx && use == PcxUse::Background) check_menu_colours(*pcx, at, faults);
        if (use == PcxUse::Picture) pictures.emplace(path, pcx);
        return pcx;
    }

    // The music, if the player would play it: the same rule, asked before and after reading.
    std::optional<std::vector<uint8_t>> module(int line, const std::string& path) {
        std::optional<Loaded> file = load(line, path, protracker::largest_module);
        if (!file) return std::nullopt;
        const std::vector<uint8_t> bytes(file->bytes.begin(), file->bytes.end());
        protracker::Verdict verdict = protracker::check_size(file->size);
        if (verdict.playable) verdict = protracker::check_module(bytes.data(), bytes.size());
        if (!verdict.playable) {
            faults.at(manifest, line, cat(file->display, ": ", verdict.why));
            return std::nullopt;
        }
        return bytes;
    }

    std::vector<uint8_t> article(int line, const std::string& path) {
        if (auto known = articles.find(path); known != articles.end()) return known->second;
        std::optional<Loaded> file = load(line, path);
        if (!file) return {};
        return articles
            .emplace(path,
                     load_article(file->bytes, file->display, cat(manifest, ':', line), faults))
            .first->second;
    }
};

}  // namespace

std::optional<Issue> build_issue(const fs::path& issue_dir, const std::vector<fs::path>& search,
                                 Faults& faults) {
    const fs::path manifest_path = issue_dir / "manifest.txt";
    std::string error;
    uint64_t size = 0;
    const std::optional<std::string> text = read_file(manifest_path, error, &size);
    if (!text) {
        faults.in(manifest_path.string(), cat("cannot read: ", error));
        return std::nullopt;
    }
    const Manifest m = parse_manifest(*text, manifest_path.string(), faults);
    Loader loader{issue_dir, search, m.file, faults};
    Issue issue;

    if (m.background.line != 0) {
        if (auto pcx = loader.picture(m.background.line, m.background.path, PcxUse::Background)) {
            issue.background = std::move(*pcx);
            const size_t palette = issue.background.size() - 768;
            for (size_t i = 0; i < 768; ++i) issue.palette[i] = issue.background[palette + i] >> 2;
        }
    }
    std::optional<std::vector<uint8_t>> opening;
    if (m.opening.line != 0)
        opening = loader.picture(m.opening.line, m.opening.path, PcxUse::Picture);
    if (m.credits.line != 0) {
        if (auto file = loader.load(m.credits.line, m.credits.path)) {
            if (auto box = load_credits(file->bytes, file->display, faults)) issue.credits = *box;
        }
    }
    if (m.module.line != 0) issue.module = loader.module(m.module.line, m.module.path);

    // Every entry is checked, even in a manifest whose layout is wrong, so that one run
    // reports all there is to fix.
    std::array<std::array<StoreEntry, items_per_section>, section_count> entries;
    for (size_t s = 0; s < m.sections.size(); ++s) {
        for (size_t i = 0; i < m.sections[s].entries.size(); ++i) {
            const Entry& e = m.sections[s].entries[i];
            StoreEntry packed{e.kind, e.title, {}};
            if (e.kind == EntryKind::Article) packed.content = loader.article(e.line, e.path);
            if (e.kind == EntryKind::Picture) {
                if (auto pcx = loader.picture(e.line, e.path, PcxUse::Picture))
                    packed.content = std::move(*pcx);
            }
            if (s < entries.size() && i < entries[s].size()) entries[s][i] = std::move(packed);
        }
    }
    if (!faults.empty() || !opening) return std::nullopt;

    Store store = build_store(entries, *opening);
    if (store.bytes.size() > size_t(std::numeric_limits<int32_t>::max())) {
        faults.in(m.file, cat("the content store would be ", store.bytes.size(),
                              " bytes; its offset must fit in 31 bits"));
        return std::nullopt;
    }
    issue.table = store.table;
    issue.store = std::move(store.bytes);
    issue.opening_offset = store.opening_offset;
    issue.checks = std::move(store.checks);
    return issue;
}

}  // namespace packer
