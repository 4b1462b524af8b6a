// QZ#13.EXE: the magazine in a window.
#include "control/startup.h"
#include "host/sdl/sdl_host.h"

int main(int, char**) {
    auto& m = machine::the_machine();
    SdlHost host;
    try {
        host.start();
        m.attach(&host);
        program_entry();
    } catch (const machine::ProcessExit& e) {
        m.attach(nullptr);
        return e.code;
    }
    m.attach(nullptr);
    return 0;
}
