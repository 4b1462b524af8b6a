// The set-up dialogue's texts: code page 437, each line ended by CR LF, the whole by "$".
#pragma once

extern const char setup_text[];
extern const char irq_prompt[];
extern const char rate_prompt[];
extern const char no_vga_message[];
