#include "input/mouse.h"

#include "data/builtin.h"
#include "platform/mouse_driver.h"
#include "platform/video_window.h"
#include "screen/banked_screen.h"

uint16_t pointer_x = 0;
uint16_t pointer_y = 0;
uint16_t screen_redrawn = 1;
uint8_t save_under[256];

namespace {

constexpr uint16_t pointer_size = 16;

// The three block copies of the pointer, walking video memory by the stepping rules: the start
// bank selected at each row, the next one at once when a row crosses into it.
enum class Copy { SaveUnder, RestoreUnder, DrawSprite };

void copy_block(uint16_t x, uint16_t y, Copy what) {
    ScreenPos pos = pixel_address(x, y);
    for (int row = 0; row < pointer_size; ++row) {
        select_bank(pos.bank);
        for (int col = 0; col < pointer_size; ++col) {
            const int i = row * pointer_size + col;
            switch (what) {
                case Copy::SaveUnder:
                    save_under[i] = video_read(pos.offset);
                    break;
                case Copy::RestoreUnder:
                    video_write(pos.offset, save_under[i]);
                    break;
                case Copy::DrawSprite:
                    if (pointer_sprite[i] != 0) video_write(pos.offset, pointer_sprite[i]);
                    break;
            }
            if (step_forward(pos)) select_bank(pos.bank);
        }
        step_row(pos, pointer_size);
    }
}

// In the 320 x 200 mode the screen is 320 bytes a row in one bank: the pointer is drawn there
// at the place that shows under the same point of the window, clipped at the edges.
void copy_block_320(uint16_t x, uint16_t y, Copy what) {
    const int left = x / 2, top = y * 200 / 480;
    select_bank(0);
    for (int row = 0; row < pointer_size && top + row < 200; ++row) {
        for (int col = 0; col < pointer_size && left + col < 320; ++col) {
            const int i = row * pointer_size + col;
            const uint16_t offset = uint16_t((top + row) * 320 + left + col);
            switch (what) {
                case Copy::SaveUnder:
                    save_under[i] = video_read(offset);
                    break;
                case Copy::RestoreUnder:
                    video_write(offset, save_under[i]);
                    break;
                case Copy::DrawSprite:
                    if (pointer_sprite[i] != 0) video_write(offset, pointer_sprite[i]);
                    break;
            }
        }
    }
}

void pointer_copy(uint16_t x, uint16_t y, Copy what) {
    if (row_length == 320)
        copy_block_320(x, y, what);
    else
        copy_block(x, y, what);
}

}  // namespace

void init_mouse() {
    mouse_reset();
    mouse_show_cursor();
    mouse_set_horizontal_range(0, 1247);
    mouse_set_vertical_range(0, 944);
}

uint16_t poll_mouse() {
    const MouseState s = mouse_get_state();
    const uint16_t x = s.x / 2, y = s.y / 2;
    if (x == pointer_x && y == pointer_y) return s.buttons;
    if (screen_redrawn == 1)
        screen_redrawn = 0;  // the old pointer went with the old screen
    else
        pointer_copy(pointer_x, pointer_y, Copy::RestoreUnder);
    pointer_copy(x, y, Copy::SaveUnder);
    pointer_x = x;
    pointer_y = y;
    pointer_copy(x, y, Copy::DrawSprite);
    return s.buttons;
}

Command read_command() {
    // No pause between polls and no wait for a release: a held button clicks again at once.
    while (!(poll_mouse() & 1)) {
    }
    return command_at(pointer_x, pointer_y);
}

Command command_at(uint16_t x, uint16_t y) {
    if (y < 432) {
        // The entry columns are tested on the text grid.
        const uint16_t column = x / 8, row = y / 16;
        if (row < 7 || row >= 25 || column < 4 || column >= 76) return None;
        if (column <= 35) return item_command(uint8_t(row - 7));
        if (column >= 45) return item_command(uint8_t(row - 7 + 18));
        return None;
    }
    if (y > 468) return None;
    struct Button {
        uint16_t left, right;
        CommandCode code;
    };
    static constexpr Button bar[] = {
        {24, 56, Left},    {84, 116, Right}, {144, 176, Up},      {228, 264, Sound},
        {284, 316, Print}, {336, 416, Exit}, {440, 620, Credits},
    };
    for (const Button& b : bar)
        if (x >= b.left && x <= b.right) return b.code;
    return None;
}
