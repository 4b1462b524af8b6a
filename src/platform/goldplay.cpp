#include "platform/goldplay.h"

#include <cstring>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/dos.h"
#include "platform/vga.h"

uint16_t sound_device = 1;
uint16_t sound_irq = 7;
uint16_t timer_divisor = 0;
MasterVolume master_volume;

MasterVolume& MasterVolume::operator=(uint16_t value) {
    if (value_.exchange(value, std::memory_order_relaxed) != value)
        machine::the_machine().trace("master-volume " + std::to_string(value));
    return *this;
}

namespace {

std::vector<uint8_t> module_data;  // the module as read from its file
machine::TimerVector saved_vector;
bool speaker_on = false;

bool stereo_device(uint16_t device) { return device >= 5; }

// The timer interrupt: the device gets its samples at the mixing rate.
// The module is not mixed yet: the device hears silence.
void play_interrupt(uint8_t* out, size_t frames) {
    std::memset(out, 0x80, frames * (stereo_device(sound_device) ? 2 : 1));
}

void program_timer(uint16_t divisor) {
    port_out(0x43, 0x36);  // channel 0, low byte then high byte, mode 3 (square wave)
    port_out(0x40, uint8_t(divisor & 0xFF));
    port_out(0x40, uint8_t(divisor >> 8));
}

void init_interrupt_controller(uint8_t icw4) {
    port_out(0x20, 0x11);  // ICW1: edge triggered, cascade, ICW4 follows
    port_out(0x21, 0x08);  // ICW2: vectors from 08h
    port_out(0x21, 0x04);  // ICW3: the slave on IRQ 2
    port_out(0x21, icw4);  // ICW4: 8086 mode; 03h automatic end of interrupt, 01h normal
}

}  // namespace

void select_sound_device(uint16_t device) { sound_device = device; }

void load_module(const char* name) {
    module_data.clear();
    int handle = dos_open(name);
    if (handle < 0) return;
    uint8_t block[4096];
    for (;;) {
        int32_t n = dos_read(handle, block, sizeof block);
        if (n <= 0) break;
        module_data.insert(module_data.end(), block, block + n);
    }
    dos_close(handle);
}

void start_music() {
    auto& m = machine::the_machine();
    saved_vector = m.timer_vector();
    machine::TimerVector player;
    player.owner = "player";
    player.render = play_interrupt;
    player.output.channels = stereo_device(sound_device) ? 2 : 1;
    m.set_timer_vector(player);
    program_timer(timer_divisor);
    speaker_on = sound_device == 4;
    init_interrupt_controller(0x03);
}

void stop_music() {
    auto& m = machine::the_machine();
    m.set_timer_vector(saved_vector);
    program_timer(0);
    init_interrupt_controller(0x01);
    speaker_on = false;
}

void free_module() {
    module_data.clear();
    module_data.shrink_to_fit();
}
