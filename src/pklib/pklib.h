// The PKWARE Data Compression Library's two operations as StormLib exports them.
// StormLib ships no header for its pklib part, so we declare the functions here.
#pragma once

extern "C" {

using PkReadFn = unsigned int (*)(char* buf, unsigned int* size, void* param);
using PkWriteFn = void (*)(char* buf, unsigned int* size, void* param);

// Literal coding of an imploded stream (its first byte).
constexpr unsigned int pk_binary = 0;
constexpr unsigned int pk_ascii = 1;

// Work areas: explode needs 12,644 bytes on 64-bit machines, implode somewhat over 36 KB.
constexpr unsigned int explode_work_size = 35256;
constexpr unsigned int implode_work_size = 65536;

// dsize is the window: 1,024, 2,048 or 4,096 bytes. Returns 0 on success.
unsigned int implode(PkReadFn read_buf, PkWriteFn write_buf, char* work_buf, void* param,
                     unsigned int* type, unsigned int* dsize);

// Returns 0 when the stream was unpacked to its end code.
unsigned int explode(PkReadFn read_buf, PkWriteFn write_buf, char* work_buf, void* param);
}
