#include "platform/system.h"

#include "machine/machine.h"

namespace {
BreakHandler current_break_handler = nullptr;
BreakHandler current_quit_handler = nullptr;
}  // namespace

void set_break_handler(BreakHandler handler) {
    current_break_handler = handler;
}
BreakHandler break_handler() {
    return current_break_handler;
}

void set_quit_handler(BreakHandler handler) {
    current_quit_handler = handler;
}
BreakHandler quit_handler() {
    return current_quit_handler;
}

void pause_for(std::chrono::nanoseconds duration) {
    machine::the_machine().pause(uint64_t(duration.count()));
}
