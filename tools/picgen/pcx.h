// PCX writer: version 5, 8 bits, 1 plane, run-length coded, 256-colour palette tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"

// Both resolution fields hold the width and the height. When last_block is given, the file's
// size modulo 4,096 is made equal to it by spending extra bytes on the run coding; the
// pixels stay the same.
std::vector<uint8_t> encode_pcx(const Picture& picture, std::optional<unsigned> last_block = {});

// Writes the file only when its bytes differ, so the build does not redo what depends on it.
void write_file_if_changed(const std::string& path, const std::vector<uint8_t>& bytes);
