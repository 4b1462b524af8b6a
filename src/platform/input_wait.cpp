#include "platform/input_wait.h"

#include "machine/machine.h"
#include "platform/dos.h"
#include "platform/system.h"

void check_break() {
    auto& m = machine::the_machine();
    const BreakHandler handler = quit_handler() ? quit_handler() : break_handler();
    if (m.close_requested && handler) {
        m.close_requested = false;
        handler();
    }
}

void call_break_handler() {
    if (break_handler()) break_handler()();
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
