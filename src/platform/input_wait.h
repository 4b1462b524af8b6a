// Waiting for input, shared by the keyboard and mouse services.
#pragma once

#include <cstdint>

// Waits until a key is there and takes it (BIOS word).
uint16_t wait_for_key();

// After every wait: a close request of the window runs the quit handler.
void check_break();

// Runs the break handler at once (Esc in the card menu); ends the process if there is none.
[[noreturn]] void call_break_handler();
