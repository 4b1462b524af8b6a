#include "platform/mouse_driver.h"

#include "machine/machine.h"
#include "platform/input_wait.h"

void mouse_reset() {
    machine::the_machine().mouse_reset();
}
void mouse_show_cursor() {
    machine::the_machine().mouse_show();
}
void mouse_hide_cursor() {
    machine::the_machine().mouse_hide();
}

MouseState mouse_get_state() {
    machine::MouseReading r = machine::the_machine().mouse_read();
    check_break();
    return {r.buttons, uint16_t(r.x), uint16_t(r.y)};
}

void mouse_set_horizontal_range(uint16_t min, uint16_t max) {
    machine::the_machine().mouse_set_x_range(min, max);
}

void mouse_set_vertical_range(uint16_t min, uint16_t max) {
    machine::the_machine().mouse_set_y_range(min, max);
}
