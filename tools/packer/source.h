// The generated C++ source: the issue's own data that data/builtin.h declares.
#pragma once

#include <string>

#include "packer/issue.h"

namespace packer {

// Defines section_table, content_store_offset, opening_picture_offset, credits_box,
// background_pcx, background_pcx_size and menu_palette. The same issue gives the same bytes.
std::string generate_source(const Issue& issue);

}  // namespace packer
