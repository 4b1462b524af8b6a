// QZ#13.EXE: the magazine in a window.
#include "control/startup.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_icon.h"

int main(int, char**) {
    auto& m = machine::the_machine();
    SdlHost host;
    int code = 0;
    // start, or the program itself, can end the run by throwing ProcessExit, and its code becomes
    // the process's exit code.
    try {
        host.start({window_icon_size, window_icon_pixels});
        m.attach(&host);
        program_entry();
    } catch (const machine::ProcessExit& e) {
        code = e.code;
    }
    // The host is detached before exit_code, which replaces the code if the display was lost.
    m.attach(nullptr);
    return host.exit_code(code);
}
