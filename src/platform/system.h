// What the platform needs from the program and the host beyond the calls of DOS and the BIOS.
#pragma once

#include <chrono>

// The procedure that the SVGA kit calls on Esc in its card menu. It must not return.
using BreakHandler = void (*)();
void set_break_handler(BreakHandler handler);
BreakHandler break_handler();  // the one set last; none at start

// The procedure that a wait for input calls when the user asks from outside that the program
// end: the window is closed, or the process is told to stop. It must not return. Without one,
// the break handler serves.
void set_quit_handler(BreakHandler handler);
BreakHandler quit_handler();

// The pauses of the original were busy loops whose length depended on the processor; here
// they take this much time on the machine's clock.
void pause_for(std::chrono::nanoseconds duration);
