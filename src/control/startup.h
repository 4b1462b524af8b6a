// The program's entry procedure, the set-up dialogue and the one way out.
#pragma once

// Set once start_music has returned; the exit gives the player back only then.
extern bool music_started;

// Runs the set-up dialogue, starts the screen, the mouse and the music, and enters the menu.
[[noreturn]] void program_entry();

// Returns only when the video BIOS answers as a VGA does; otherwise prints the missing-VGA
// message and ends with exit code 1.
void check_vga();

// Fades the screen and the music out, gives back the timer and the interrupt controller,
// restores text mode and ends with exit code 0.
[[noreturn]] void leave_program();

// The exit sequence when the user closes the window or the process is told to stop, at any
// wait: the screen fades from the colours it shows (a picture's, the dialogue's) and the music
// fades only while it plays. Exit code 0.
[[noreturn]] void leave_on_quit_request();

// The same exit sequence for a failure of the content store, but it ends with exit code 2 and
// says what went wrong on one line once text mode is back: a failure must not look like success.
[[noreturn]] void leave_program_after_failure(const char* message);
