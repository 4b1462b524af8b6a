// Keys from a terminal: what the bytes mean, and the reader thread that waits for them.
#include "host/sdl/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/terminal_keys.h"
#include "machine/keyboard.h"
#include "support/test_support.h"

namespace {

namespace keys = machine::keys;
using namespace std::chrono_literals;
using Keys = std::vector<uint16_t>;

uint16_t typed(char c) {
    return keys::for_character(uint8_t(c));
}

TEST(TerminalKeys, BytesBecomeTheKeysTheyStandFor) {
    const struct {
        const char* name;
        std::string bytes;
        bool quiet;
        Keys keys;
        size_t used;
    } cases[] = {
        {"digits", "19", false, {typed('1'), typed('9')}, 2},
        {"Enter as LF, CR", "\n\r", false, {keys::enter, keys::enter}, 2},
        {"DEL is Backspace", "\x7f", false, {keys::backspace}, 1},
        {"UTF-8 in code page 437", "\xc3\xa9\xc5\x91", false, {typed('\x82'), typed('\x93')}, 4},
        {"a character cut short waits", "a\xc3", false, {typed('a')}, 1},
        {"... even when quiet", "\xc3", true, {}, 0},
        {"a broken character is dropped, not what follows",
         "\xc3"
         "a",
         false,
         {typed('a')},
         2},
        {"no place in code page 437",
         "\xe2\x80\x9e"
         "b",
         false,
         {typed('b')},
         4},
        {"cursor keys",
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         false,
         {keys::up, keys::down, keys::right, keys::left},
         12},
        {"cursor keys, application mode", "\x1bOA\x1bOD", false, {keys::up, keys::left}, 6},
        {"cursor keys with a modifier", "\x1b[1;5A", false, {keys::up}, 6},
        {"Home and End",
         "\x1b[H\x1b[F\x1bOH\x1bOF",
         false,
         {keys::home, keys::end, keys::home, keys::end},
         12},
        {"F1-F4, ESC O",
         "\x1bOP\x1bOQ\x1bOR\x1bOS",
         false,
         {keys::function(1), keys::function(2), keys::function(3), keys::function(4)},
         12},
        {"F1-F6, ESC [ n ~",
         "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~",
         false,
         {keys::function(1), keys::function(2), keys::function(3), keys::function(4),
          keys::function(5), keys::function(6)},
         30},
        {"F7-F12, ESC [ n ~",
         "\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         false,
         {keys::function(7), keys::function(8), keys::function(9), keys::function(10),
          keys::function(11), keys::function(12)},
         30},
        {"function keys are not their digits",
         "\x1b[15~5",
         false,
         {keys::function(5), typed('5')},
         6},
        {"unknown sequences give nothing",
         "\x1b[16~\x1b[99~\x1b[Z\x1bOx"
         "1",
         false,
         {typed('1')},
         17},
        {"a lone Esc waits for what may follow", "\x1b", false, {}, 0},
        {"... and is the key once the terminal is quiet", "\x1b", true, {keys::escape}, 1},
        {"Esc before an ordinary key is the key", "\x1bq", false, {keys::escape, typed('q')}, 2},
        {"Esc Esc", "\x1b\x1b", true, {keys::escape, keys::escape}, 2},
        {"a sequence cut short waits", "1\x1b[2", false, {typed('1')}, 1},
        {"... and is dropped once the terminal is quiet", "\x1b[2", true, {}, 3},
        {"Esc [ alone, quiet", "\x1b[", true, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalKeys decoded = decode_terminal_keys(c.bytes, c.quiet);
        EXPECT_EQ(decoded.keys, c.keys);
        EXPECT_EQ(decoded.used, c.used);
    }
}

// The write end of a pipe that the terminal reads.
class Pipe {
  public:
    Pipe() {
        if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        close_writing();
        if (fds_[0] >= 0) close(fds_[0]);
    }
    int read_end() const { return fds_[0]; }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void close_writing() {
        if (fds_[1] >= 0) close(fds_[1]);
        fds_[1] = -1;
    }

  private:
    int fds_[2];
};

// Takes keys until there are n of them, or the ceiling passes.
Keys take(Terminal& t, size_t n) {
    Keys got;
    eventually(
        [&] {
            t.wait(100ms);
            for (uint16_t k : t.take_keys()) got.push_back(k);
            return got.size() >= n;
        },
        0ms);
    return got;
}

TEST(TerminalReaderThread, KeysArriveInOrderAndALoneEscAfterAPause) {
    Pipe p;
    std::atomic<int> told{0};
    Terminal t;
    t.start(p.read_end(), [&] { ++told; });
    p.send("1\x1b[B");
    EXPECT_EQ(take(t, 2), (Keys{typed('1'), keys::down}));
    p.send("\x1b");
    EXPECT_EQ(take(t, 1), Keys{keys::escape});
    EXPECT_TRUE(t.keys_may_come());
    // Each delivery wakes the host's event loop, right after the keys are there.
    eventually([&] { return told.load() >= 2; }, 1ms);
    EXPECT_GE(told.load(), 2);
}

TEST(TerminalReaderThread, TheEndOfTheInputEndsTheKeys) {
    Pipe p;
    Terminal t;
    t.start(p.read_end(), [] {});
    p.send("9\x1b");
    p.close_writing();
    EXPECT_EQ(take(t, 2), (Keys{typed('9'), keys::escape}));
    eventually(
        [&] {
            if (!t.keys_may_come()) return true;
            t.wait(100ms);
            return false;
        },
        0ms);
    EXPECT_FALSE(t.keys_may_come());
}

// The reader sits in its wait for input that never comes: stopping it, or ending its owner,
// wakes it and waits for it, so that it never calls back into a host that is gone.
TEST(TerminalReaderThread, StoppingOrEndingTheTerminalWakesTheReader) {
    for (int round = 0; round < 20; ++round) {
        Pipe p;
        auto told = std::make_unique<std::atomic<int>>(0);
        {
            Terminal t;
            t.start(p.read_end(), [&told] { ++*told; });
            if (round % 2) p.send("12");
            if (round % 4 < 2) t.stop();
        }
        told.reset();  // the reader calling back now would touch freed memory
        p.send("345");
    }
}

TEST(TerminalReaderThread, OnlyTerminalsPipesAndFilesAreRead) {
    Terminal t;
    t.start(-1, [] {});
    EXPECT_FALSE(t.keys_may_come());
}

}  // namespace
