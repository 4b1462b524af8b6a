// Writes a frame of the machine's screen as a PNG file.
#pragma once

#include <string>

#include "machine/display.h"

// False (and errno-style text in *error) when the file cannot be written.
bool write_png(const std::string& path, const machine::Frame& frame, std::string* error = nullptr);
