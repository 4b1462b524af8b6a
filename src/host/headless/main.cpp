// qz13-headless: runs the magazine from a script with no window and no sound card.
// Usage: qz13-headless [--trace FILE] [--snapshots DIR] [--wav FILE] [--listen FILE] [--no-vga]
// SCRIPT
#include <cstring>
#include <fstream>
#include <iostream>

#include "host/headless/headless_host.h"

int main(int argc, char** argv) {
    HeadlessOptions options;
    const char* script_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "qz13-headless: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(argv[i], "--trace"))
            options.trace_path = value("--trace");
        else if (!std::strcmp(argv[i], "--snapshots"))
            options.snapshot_dir = value("--snapshots");
        else if (!std::strcmp(argv[i], "--wav"))
            options.wav_path = value("--wav");
        else if (!std::strcmp(argv[i], "--listen"))
            options.listen_path = value("--listen");
        else if (!std::strcmp(argv[i], "--no-vga"))
            options.vga = false;
        else if (!script_path && (argv[i][0] != '-' || !std::strcmp(argv[i], "-")))
            script_path = argv[i];
        else {
            std::cerr << "usage: qz13-headless [--trace FILE] [--snapshots DIR] [--wav FILE] "
                         "[--listen FILE] [--no-vga] SCRIPT\n";
            return 2;
        }
    }
    if (!script_path) {
        std::cerr << "usage: qz13-headless [--trace FILE] [--snapshots DIR] [--wav FILE] [--listen "
                     "FILE] [--no-vga] SCRIPT\n";
        return 2;
    }
    if (!std::strcmp(script_path, "-"))
        return run_headless(std::cin, std::cout, std::cerr, options);
    std::ifstream script(script_path);
    if (!script) {
        std::cerr << "qz13-headless: cannot read the script " << script_path << "\n";
        return 2;
    }
    return run_headless(script, std::cout, std::cerr, options);
}
