#include <iostream>
#include <string>
#include <vector>

#include "packer/packer.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return packer::run_packer(args, std::cerr);
}
