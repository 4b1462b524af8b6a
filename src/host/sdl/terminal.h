// Keys from standard input: a terminal (put in raw mode without echo while we read it), a pipe
// or a file. A thread of its own reads it, so that waiting for a key never spins.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Terminal {
  public:
    Terminal() = default;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal();

    // Starts reading fd when it is a terminal, a pipe or a file; anything else gives no keys.
    // arrived is called on the reader's thread after keys came or the input ended.
    void start(int fd, std::function<void()> arrived);
    // Wakes the reader and waits for it to end: arrived is not called after this returns.
    void stop();

    // The keys that came since the last call, oldest first.
    std::vector<uint16_t> take_keys();
    // False once the input has ended and every key of it has been taken.
    bool keys_may_come();
    // Returns when a key is there, the input has ended, or the time is up.
    void wait(std::chrono::milliseconds most);

    // Puts standard input's terminal back as it was (also done when the process ends).
    static void restore();

  private:
    void read_until_stopped(int fd);

    std::thread reader_;
    int wake_pipe_[2] = {-1, -1};  // a byte on it stops the reader
    std::function<void()> arrived_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<uint16_t> keys_;
    bool reading_ = false;
};
