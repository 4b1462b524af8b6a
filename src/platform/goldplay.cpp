#include "platform/goldplay.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "modfile/protracker.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/sound_devices.h"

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

constexpr int module_channels = 4;  // what protracker::check_module lets through

// A module as libopenmpt plays it for us. Its log goes nowhere: the console is the magazine's,
// and each module has a stream of its own so that no two threads ever write to one.
struct Module {
    std::ostream log{nullptr};
    openmpt::module_ext mod;
    openmpt::ext::interactive* interactive;

    explicit Module(const std::vector<uint8_t>& data)
        : mod(data, log),
          interactive(static_cast<openmpt::ext::interactive*>(
              mod.get_interface(openmpt::ext::interactive_id))) {}
};

std::shared_ptr<Module> open_module(const std::vector<uint8_t>& data) {
    try {
        auto module = std::make_shared<Module>(data);
        if (!module->interactive) return nullptr;
        auto& mod = module->mod;
        mod.set_repeat_count(-1);  // the song loops for as long as the magazine is open
        // Mixed as the period's PC mixers did: the nearest sample, no volume ramps (a note
        // starts at its level at once, click and all), no dither, no Amiga filter.
        mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        mod.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
        mod.ctl_set_integer("dither", 0);
        mod.ctl_set_boolean("render.resampler.emulate_amiga", false);
        // libopenmpt pans a MOD's channels to 25 % and 75 %; twice the separation puts them hard
        // left and right as on the Amiga: channels 1 and 4 left, 2 and 3 right.
        mod.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 200);
        return module;
    } catch (...) {
        return nullptr;  // not a module libopenmpt can read: no music
    }
}

std::shared_ptr<Module> loaded_module;
machine::TimerVector saved_vector;

// What the timer interrupt runs while the music plays. It is built on the main flow, so that
// the interrupt itself neither allocates nor touches a file.
class Player {
  public:
    Player(std::shared_ptr<Module> module, uint16_t device, uint16_t divisor)
        : module_(std::move(module)),
          device_(device, divisor),
          rate_(int32_t(machine::pit_frequency / (divisor ? divisor : 65536u))) {}

    const machine::SoundOutput& output() const { return device_.output(); }

    // The timer interrupt: the device's samples at the mixing rate.
    void render(uint8_t* out, size_t frames) {
        const size_t channels = size_t(device_.channels());
        if (module_ && device_.present()) {
            try {
                // Every channel's own volume is scaled by the master volume: libopenmpt takes
                // it up at the next tick and glides to it over that tick. At 0 the song plays on.
                const double volume = std::min<uint16_t>(master_volume, 64) / 64.0;
                for (int c = 0; c < module_channels; ++c)
                    module_->interactive->set_channel_volume(c, volume);
                auto& mod = module_->mod;
                while (frames > 0) {
                    const size_t block = std::min(frames, mix_frames);
                    const size_t got = channels == 2
                                           ? mod.read_interleaved_stereo(rate_, block, mix_.data())
                                           : mod.read(rate_, block, mix_.data());
                    if (got == 0) break;
                    device_.play(mix_.data(), out, got * channels);
                    out += got * channels;
                    frames -= got;
                }
            } catch (...) {
                module_.reset();  // libopenmpt gave up on the module: silence from now on
            }
        }
        std::memset(out, 0x80, frames * channels);
    }

  private:
    static constexpr size_t mix_frames = 1024;

    std::shared_ptr<Module> module_;
    const SoundDevice device_;
    const int32_t rate_;
    std::array<int16_t, 2 * mix_frames> mix_{};
};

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

void select_sound_device(uint16_t device) {
    sound_device = device;
}

void load_module(const char* name) {
    loaded_module.reset();
    int handle = dos_open(name);
    if (handle < 0) return;
    // No module is larger than the largest four-channel one, so a larger file is not read at
    // all, and no more than its size is read from a file that grows meanwhile.
    const int64_t size = dos_seek(handle, 0, SeekFrom::End);
    std::vector<uint8_t> data;
    if (size >= 0 && protracker::check_size(uint64_t(size)).playable &&
        dos_seek(handle, 0, SeekFrom::Start) == 0) {
        data.resize(size_t(size));
        size_t got = 0;
        while (got < data.size()) {
            const int32_t n = dos_read(handle, data.data() + got,
                                       uint16_t(std::min<size_t>(data.size() - got, 32768)));
            if (n <= 0) break;
            got += size_t(n);
        }
        data.resize(got);
    }
    dos_close(handle);
    if (protracker::check_module(data.data(), data.size()).playable)
        loaded_module = open_module(data);
}

void start_music() {
    auto& m = machine::the_machine();
    saved_vector = m.timer_vector();
    // The player shares the module: it stays whole until the vector is given back, whatever
    // free_module does meanwhile.
    auto player = std::make_shared<Player>(loaded_module, sound_device, timer_divisor);
    machine::TimerVector vector;
    vector.owner = "player";
    vector.output = player->output();
    vector.render = [player](uint8_t* out, size_t frames) { player->render(out, frames); };
    m.set_timer_vector(std::move(vector));
    program_timer(timer_divisor);
    init_interrupt_controller(0x03);
}

void stop_music() {
    auto& m = machine::the_machine();
    // The swap happens under the machine's timer lock: once it returns, the player no longer
    // runs, and the last copy of it goes with the vector.
    m.set_timer_vector(std::move(saved_vector));
    saved_vector = machine::TimerVector{};
    program_timer(0);
    init_interrupt_controller(0x01);
}

void free_module() {
    loaded_module.reset();
}
