// "januari fenyek", the background tune of GLIMMERWICK #13: the samples, the patterns and the
// order in which they play.
#pragma once

#include "mod.h"

namespace modgen {

Module compose();

}  // namespace modgen
