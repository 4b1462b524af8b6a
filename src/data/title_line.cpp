#include "data/builtin.h"

// The menu's title line; its last character becomes the section's digit at every drawing.
char title_line[45] = "GLIMMERWICK #13                     page 5/1";
static_assert(sizeof("GLIMMERWICK #13                     page 5/1") == 45);
