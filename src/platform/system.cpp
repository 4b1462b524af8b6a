#include "platform/system.h"

#include "machine/machine.h"
#include "platform/dos.h"
#include "platform/input_wait.h"

namespace {
BreakHandler break_handler = nullptr;
BreakHandler quit_handler = nullptr;
}  // namespace

void set_break_handler(BreakHandler handler) {
    break_handler = handler;
}

void set_quit_handler(BreakHandler handler) {
    quit_handler = handler;
}

void check_break() {
    auto& m = machine::the_machine();
    const BreakHandler handler = quit_handler ? quit_handler : break_handler;
    if (m.close_requested && handler) {
        m.close_requested = false;
        handler();
    }
}

void call_break_handler() {
    if (break_handler) break_handler();
    dos_exit(0);
}

uint16_t wait_for_key() {
    auto& m = machine::the_machine();
    for (;;) {
        check_break();
        if (m.key_waiting()) return m.pop_key();
        m.wait_for_input();
    }
}

void pause_for(std::chrono::nanoseconds duration) {
    machine::the_machine().pause(uint64_t(duration.count()));
}
