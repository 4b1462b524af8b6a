// MS-DOS services (interrupt 21h) as the magazine calls them.
#pragma once

#include <cstdint>

// 09h: prints a string ended by "$" on the text screen.
void dos_print(const char* text);

// 40h: writes count bytes to handle 1 (standard output) or 2 (standard error), both the text
// screen; the number written, or -1 for any other handle (files are open for reading only).
int32_t dos_write(int handle, const char* text, uint16_t count);

// 3Dh: opens an existing file for reading only; a handle, or -1 when the open fails. DOS opens
// files: a folder, a device or a pipe under the name fails, and the open never waits.
int dos_open(const char* name);

// 3Eh: closes a handle.
void dos_close(int handle);

// 3Fh: reads up to count bytes; the number read (0 at the end of the file), or -1 on an error.
int32_t dos_read(int handle, void* buffer, uint16_t count);

// 42h: moves the file pointer by offset from the start (method 0), from where it stands
// (method 1) or from the end (method 2). The new position from the start, or -1 when DOS
// refuses the move.
enum class SeekFrom { Start = 0, Current = 1, End = 2 };
int64_t dos_seek(int handle, int32_t offset, SeekFrom from);

// 4Ah: resizes the program's memory block, in paragraphs of 16 bytes.
void dos_resize_memory(uint16_t paragraphs);

// 4Ch: ends the process with an exit code.
[[noreturn]] void dos_exit(uint8_t code);

// 08h: waits for a key and returns its character without echo; an extended key gives 0 first
// and its scan code at the next call.
uint8_t dos_read_char_no_echo();
