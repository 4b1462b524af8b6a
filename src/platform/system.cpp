#include "platform/system.h"

#include "machine/machine.h"

namespace {
BreakHandler current_break_handler = nullptr;
}

void set_break_handler(BreakHandler handler) {
    current_break_handler = handler;
}
BreakHandler break_handler() {
    return current_break_handler;
}

void pause_for(std::chrono::nanoseconds duration) {
    machine::the_machine().pause(uint64_t(duration.count()));
}
