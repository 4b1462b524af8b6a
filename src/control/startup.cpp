#include "control/startup.h"

#include <chrono>
#include <string>

#include "content/picture_viewer.h"
#include "control/section_menu.h"
#include "data/builtin.h"
#include "data/setup_texts.h"
#include "input/mouse.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/goldplay.h"
#include "platform/mouse_driver.h"
#include "platform/ports.h"
#include "platform/svga_kit.h"
#include "platform/system.h"
#include "screen/palette.h"

using namespace std::chrono_literals;

bool music_started = false;

namespace {

constexpr uint16_t program_paragraphs = 13722;

// Timer divisors of the nine mixing rates offered, in the order of the rate prompt.
constexpr uint16_t rate_divisors[9] = {298, 119, 74, 59, 49, 42, 37, 33, 29};

// The original counted 10,000 turns of an empty loop between the steps of the music's fade;
// we pace the 64 steps to about a second on any machine.
constexpr auto music_ramp_step = 1000ms / 64;

// One keystroke, its character a digit from first to last; every other key is dropped.
uint16_t read_answer(char first, char last) {
    for (;;) {
        uint8_t c = uint8_t(bios_read_key() & 0xFF);
        if (c >= first && c <= last) return uint16_t(c - '0');
    }
}

// How the exit was asked for: the program's own ways (the DOS button, Esc in the card menu, a
// failure), or a request from outside (the window closed, a signal), which may come at any
// wait of the program, on any screen.
enum class Leaving { Ordinary, OnRequest };

[[noreturn]] void exit_sequence(uint8_t code, const char* message,
                                Leaving how = Leaving::Ordinary) {
    mouse_hide_cursor();

    // The program's own exits come from screens in the menu's colours; a request from outside
    // fades whatever shows, from the colours the DAC holds.
    if (how == Leaving::OnRequest)
        read_whole_dac(fade_palette);
    else
        fade_palette = menu_palette;
    fade_out();

    // The music fades out while it plays on; from silence it takes a single step. A request
    // from outside does not wait for music that never started or is switched off.
    const bool music_plays = music_started && master_volume != 0;
    if (how == Leaving::Ordinary || music_plays) {
        if (master_volume == 0) master_volume = 1;
        do {
            pause_for(music_ramp_step);
            master_volume = uint16_t(master_volume - 1);
        } while (master_volume != 0);
    }

    port_out(0x21, 0x00);  // every interrupt line open again
    if (music_started) {
        stop_music();
        free_module();
    }
    bios_set_video_mode(0x03);
    if (message) {
        // On standard error, so that it reaches a terminal even when the output goes elsewhere.
        const std::string line = std::string(message) + "\r\n";
        dos_write(2, line.data(), uint16_t(line.size()));
    }
    dos_exit(code);
}

}  // namespace

void check_vga() {
    if (bios_read_display_combination() == 0x1A) return;
    dos_print(no_vga_message);
    dos_exit(1);
}

void leave_program() {
    exit_sequence(0, nullptr);
}

void leave_on_quit_request() {
    exit_sequence(0, nullptr, Leaving::OnRequest);
}

void leave_program_after_failure(const char* message) {
    exit_sequence(2, message);
}

void program_entry() {
    // Esc in the card menu leaves the ordinary way; closing the window leaves from any screen.
    set_break_handler(leave_program);
    set_quit_handler(leave_on_quit_request);

    dos_resize_memory(program_paragraphs);
    dos_print(setup_text);
    sound_device = read_answer('1', '8');
    if (sound_device == 3 || sound_device == 6) {
        dos_print(irq_prompt);
        sound_irq = read_answer('1', '7');
    }
    dos_print(rate_prompt);
    timer_divisor = rate_divisors[read_answer('1', '9') - 1];

    check_vga();
    svga_choose_card();
    svga_set_mode();
    init_mouse();
    select_sound_device(sound_device);
    load_module("QZ#13.MOD");
    port_out(0x21, 0x7A);  // only the timer, the cascade and IRQ 7 open
    start_music();
    music_started = true;

    show_opening_picture();
    main_loop();
}
