// The background music player: its configuration words and operations. It plays a ProTracker
// MOD module from the timer interrupt on one of eight sound devices.
#pragma once

#include <atomic>
#include <cstdint>

// The volume every channel is scaled by, 0-64. The main flow writes it in whole 16-bit writes
// while the player reads it from the timer interrupt; every value is valid at any moment.
class MasterVolume {
  public:
    MasterVolume& operator=(uint16_t value);
    operator uint16_t() const { return value_.load(std::memory_order_relaxed); }

  private:
    std::atomic<uint16_t> value_{64};
};

extern uint16_t sound_device;   // 1-8, see the device table of the set-up dialogue
extern uint16_t sound_irq;      // the Sound Blaster's interrupt line; 7 until the dialogue asks
extern uint16_t timer_divisor;  // timer channel 0's divisor: mixing rate = 1,193,180 / divisor
extern MasterVolume master_volume;

// Prepares the output routine of a device (1-8).
void select_sound_device(uint16_t device);

// Reads a module file into memory. A file that is missing, cut short or not a four-channel
// ProTracker module leaves the player without a module, and the music silent; the program
// does not look at that.
void load_module(const char* name);

// Takes the timer interrupt and the interrupt controller and starts playing in the background,
// on the selected device at the rate of timer_divisor.
void start_music();

// Gives the timer (back at divisor 0, 18.2 Hz) and the interrupt controller back.
void stop_music();

// Returns the module's memory.
void free_module();
