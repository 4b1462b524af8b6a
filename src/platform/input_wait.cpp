#include "platform/input_wait.h"

#include "machine/machine.h"
#include "platform/dos.h"
#include "platform/system.h"

void check_break() {
    auto& m = machine::the_machine();
    if (m.close_requested && break_handler()) {
        m.close_requested = false;
        break_handler()();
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
