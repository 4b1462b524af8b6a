// The Debian package, as CPack made it from this build (the test fixture package.make), read
// with dpkg-deb and never installed: its files, its dependencies, the validators, and the
// launcher run in the extracted tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string tree_program = "usr/lib/games/glimmerwick13";
const std::string tree_launcher = "usr/games/glimmerwick13";

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The one package in the fixture's folder, named as Debian names it.
std::string package_path() {
    const std::string arch = trim(run_command("dpkg --print-architecture").output);
    const std::string name = "glimmerwick13_" QZ13_PACKAGE_VERSION "_" + arch + ".deb";
    std::vector<std::string> debs;
    for (const auto& e : fs::directory_iterator(QZ13_PACKAGE_DIR))
        if (e.path().extension() == ".deb") debs.push_back(e.path().filename());
    EXPECT_EQ(debs, std::vector<std::string>{name});
    return std::string(QZ13_PACKAGE_DIR) + "/" + name;
}

// The package unpacked into a folder of its own.
class Extracted {
  public:
    Extracted() {
        const CommandResult r =
            run_command("dpkg-deb -x " + shell_quote(package_path()) + " " + shell_quote(root()));
        EXPECT_EQ(r.exit_code, 0) << r.output;
    }
    std::string root() const { return dir_ / "root"; }
    std::string operator/(const std::string& path) const { return root() + "/" + path; }

  private:
    TempDir dir_;
};

// Runs a command with no display, as on a machine without one, with a home of its own.
CommandResult run_without_display(const std::string& command, const std::string& folder,
                                  const std::string& env = "") {
    return run_command(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " " + command, folder);
}

}  // namespace

TEST(Package, HoldsTheMagazineItsLauncherAndItsDesktopFiles) {
    const CommandResult r = run_command("dpkg-deb -c " + shell_quote(package_path()));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // mode, path and link target of every file; the folders only as 0755.
    std::map<std::string, std::string> files;
    for (const std::string& line : lines(r.output)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            line, m, std::regex(R"(([-dlrwx]{10}) root/root +\d+ \S+ \S+ \./(.*))")))
            << line;
        if (m[1] == "drwxr-xr-x") continue;
        files[m[2]] = m[1];
    }
    const std::string id = "hu.glimmerwick.glimmerwick13";
    std::map<std::string, std::string> expected = {
        {"usr/games/glimmerwick13", "-rwxr-xr-x"},
        {tree_program + "/QZ#13.EXE", "-rwxr-xr-x"},
        {tree_program + "/qz13-headless", "-rwxr-xr-x"},
        {tree_program + "/QZ#13.MOD -> ../../../share/games/glimmerwick13/QZ#13.MOD", "lrwxrwxrwx"},
        {"usr/share/games/glimmerwick13/QZ#13.MOD", "-rw-r--r--"},
        {"usr/share/applications/glimmerwick13.desktop", "-rw-r--r--"},
        {"usr/share/metainfo/" + id + ".metainfo.xml", "-rw-r--r--"},
        {"usr/share/man/man6/glimmerwick13.6.gz", "-rw-r--r--"},
        {"usr/share/doc/glimmerwick13/copyright", "-rw-r--r--"},
        {"usr/share/doc/glimmerwick13/changelog.gz", "-rw-r--r--"},
    };
    for (const int n : {16, 32, 48, 64, 128, 256})
        expected.emplace("usr/share/icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) +
                             "/apps/glimmerwick13.png",
                         "-rw-r--r--");
    EXPECT_EQ(files, expected);
}

TEST(Package, DependsOnTheLibrariesItsProgramsLoadAndNothingElse) {
    Extracted tree;
    // The packages that hold the libraries the two programs name, in this machine's folder.
    const std::string multiarch =
        trim(run_command("dpkg-architecture -qDEB_HOST_MULTIARCH").output);
    std::set<std::string> needed;
    for (const std::string program : {"QZ#13.EXE", "qz13-headless"}) {
        const CommandResult r =
            run_command("readelf -d " + shell_quote(tree / tree_program + "/" + program));
        ASSERT_EQ(r.exit_code, 0) << r.output;
        std::smatch m;
        for (const std::string& line : lines(r.output)) {
            if (!std::regex_search(line, m, std::regex(R"(\(NEEDED\).*\[(.+)\])"))) continue;
            const CommandResult owner =
                run_command("dpkg -S " + shell_quote("*/" + multiarch + "/" + m[1].str()));
            ASSERT_EQ(owner.exit_code, 0) << m[1] << ": " << owner.output;
            needed.insert(owner.output.substr(0, owner.output.find(':')));
        }
    }
    EXPECT_TRUE(needed.count("libsdl2-2.0-0") && needed.count("libopenmpt0"))
        << "the programs' libraries?";

    const CommandResult r = run_command("dpkg-deb -f " + shell_quote(package_path()) + " Depends");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::set<std::string> depends;
    std::istringstream list(r.output);
    for (std::string entry; std::getline(list, entry, ',');) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(entry, m, std::regex(R"(^\s*([a-z0-9][a-z0-9.+-]+))")))
            << entry;
        depends.insert(m[1]);
    }
    EXPECT_EQ(depends, needed) << r.output;
}

TEST(Package, PassesLintianAndTheValidatorsOfItsDesktopFiles) {
    CommandResult r = run_command("lintian --fail-on error,warning " + shell_quote(package_path()));
    EXPECT_EQ(r.exit_code, 0) << r.output;

    Extracted tree;
    r = run_command("desktop-file-validate " + shell_quote(tree / "usr/share/applications") +
                    "/*.desktop");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, "");
    r = run_command("appstreamcli validate --no-net --pedantic " +
                    shell_quote(tree / "usr/share/metainfo") + "/*.metainfo.xml");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // groff's warnings of the manual page, as man shows it.
    r = run_command("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " +
                    shell_quote(tree / "usr/share/man/man6/glimmerwick13.6.gz") + " >/dev/null");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

// The launcher, run from another folder against the extracted tree (moved away from where it
// was unpacked, and called through a link): without a display the dialogue runs on the
// terminal, then the program finds no VGA, so it found its program file and its module.
TEST(Launcher, RunsTheExtractedMagazineFromAnyFolder) {
    Extracted unpacked;
    TempDir elsewhere;
    const std::string moved = elsewhere / "moved";
    fs::rename(unpacked.root(), moved);
    fs::create_directory(elsewhere / "bin");
    fs::create_symlink(moved + "/" + tree_launcher, elsewhere / "bin/gw13");

    for (const std::string& launcher : {moved + "/" + tree_launcher, elsewhere / "bin/gw13"}) {
        SCOPED_TRACE(launcher);
        const CommandResult r =
            run_without_display("sh -c " + shell_quote("printf '19' | " + shell_quote(launcher)),
                                elsewhere.path(), "HOME=" + shell_quote(elsewhere.path()));
        EXPECT_EQ(r.exit_code, 1) << r.output;
        EXPECT_NE(r.output.find("Most válaszd ki a keverési sebességet:\n"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("Hová rejtetted el a VGA kártyád? Nem találom!!!\n"),
                  std::string::npos)
            << r.output;
    }

    // Without its program file it says where it looked, with the exit code of a missing file.
    fs::remove(moved + "/" + tree_program + "/QZ#13.EXE");
    const CommandResult r = run_without_display(
        shell_quote(moved + "/" + tree_launcher) + " </dev/null", elsewhere.path());
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(tree_program + "/QZ#13.EXE is missing"), std::string::npos) << r.output;
}

// What the launcher hands the program: its arguments, the program's own folder as the current
// one, and the folder for screenshots, seen by a program file that reports them.
TEST(Launcher, PassesItsArgumentsAndNamesTheFolderForScreenshots) {
    Extracted tree;
    const std::string program_dir = fs::canonical(tree / tree_program);
    const std::string reporter =
        "#!/bin/sh\n"
        "pwd\n"
        "for a in \"$@\"; do echo \"arg <$a>\"; done\n"
        "echo \"shots <$QZ13_SCREENSHOT_DIR>\"\n";
    write_bytes(program_dir + "/QZ#13.EXE", std::vector<uint8_t>(reporter.begin(), reporter.end()));
    fs::permissions(program_dir + "/QZ#13.EXE", fs::perms::owner_all, fs::perm_options::add);

    TempDir home, start;
    const std::string pictures = home / "Képek";
    const std::string dirs_file = home / "config/user-dirs.dirs";
    fs::create_directories(home / "config");
    struct Case {
        std::string what;
        bool pictures_named;  // in xdg-user-dirs' file
        bool pictures_made;
        std::string env;
        std::string shots;
    };
    const std::string with_home = "HOME=" + shell_quote(home.path()) + " ";
    const std::vector<Case> cases = {
        {"the user's folder", true, true, with_home + "QZ13_SCREENSHOT_DIR=/srv/shots",
         "/srv/shots"},
        {"a relative folder, from the folder started in", true, true,
         with_home + "QZ13_SCREENSHOT_DIR=shots", start / "shots"},
        {"the pictures folder", true, true, with_home, pictures},
        {"the home folder when the pictures folder is gone", true, false, with_home, home.path()},
        {"the home folder when none is named", false, false, with_home, home.path()},
        {"the folder started in without a home", false, false, "-u HOME", start.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dirs = "XDG_PICTURES_DIR=\"" + pictures + "\"\n";
        if (c.pictures_named)
            write_bytes(dirs_file, std::vector<uint8_t>(dirs.begin(), dirs.end()));
        else
            fs::remove(dirs_file);
        if (c.pictures_made)
            fs::create_directories(pictures);
        else
            fs::remove(pictures);
        const CommandResult r = run_without_display(
            shell_quote(tree / tree_launcher) + " 'two words' '' '*'", start.path(),
            "-u QZ13_SCREENSHOT_DIR " + c.env + " XDG_CONFIG_HOME=" + shell_quote(home / "config"));
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output,
                  program_dir + "\narg <two words>\narg <>\narg <*>\nshots <" + c.shots + ">\n");
    }
}
