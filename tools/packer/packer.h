// qz13-pack: builds an issue folder into the content store and the generated source.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace packer {

// The whole program without its main: args as given after the program name. Returns the exit
// status; every fault goes to err, one a line, and on a fault nothing is written.
int run_packer(std::span<const std::string> args, std::ostream& err);

}  // namespace packer
