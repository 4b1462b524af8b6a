// The texts of the set-up dialogue, in code page 437, ended by "$" for DOS function 09h.
#include "data/setup_texts.h"

// Shown first; line 7 credits the sound system.
const char setup_text[] =
    "\r\n"
    " * GLIMMERWICK #13 SETUP *\r\n"
    "\r\n"
    "FIGYELEM! A NYIT\xA2K\x90P MEGJELEN\x90S\x90IG KB. 10 M\x8FSODPERC TELLIK EL!!!\r\n"
    "          (TECHNIKAI OKOK MIATT) EZ\x90RT K\x90RJ\x9AK T\x9ARELM\x90T \x90S "
    "MEG\x90RT\x90S\x90T.\r\n"
    "\r\n"
    "Hangrendszer: libopenmpt, az OpenMPT fejleszt\x93inek munk\xA0ja (openmpt.org)\r\n"
    "\r\n"
    "Na milyen csipog\xA2"
    "d van? V\xA0lassz \x82rtelemszer\x96"
    "en:\r\n"
    "1. Covox in LPT1\r\n"
    "2. Covox in LPT2\r\n"
    "3. SoundBlaster\r\n"
    "4. Speaker (alias PC-hangsz\xA2r\xA2)\r\n"
    "5. Covox in LPT1 and LPT2    (stereo)\r\n"
    "6. SoundBlaster Pro          (stereo)\r\n"
    "7. Stereo Covox in LPT1      (stereo)\r\n"
    "8. Stereo Covox in LPT2      (stereo)\r\n"
    "$";

// Asked for the two Sound Blaster devices only.
const char irq_prompt[] =
    "V\xA0laszd ki a SoundBlastered IRQ sz\xA0m\xA0t (1..7):\r\n"
    "$";

// The mixing rate; the rows follow the rate table.
const char rate_prompt[] =
    "Most v\xA0laszd ki a kever\x82si sebess\x82get:\r\n"
    "1.  4000 Hz\r\n"
    "2. 10000 Hz\r\n"
    "3. 16000 Hz\r\n"
    "4. 20000 Hz\r\n"
    "5. 24000 Hz\r\n"
    "6. 28000 Hz\r\n"
    "7. 32000 Hz\r\n"
    "8. 36000 Hz\r\n"
    "9. 40000 Hz\r\n"
    "$";

// When the video BIOS does not answer as a VGA does.
const char no_vga_message[] =
    "\r\n"
    "Hov\xA0 rejtetted el a VGA k\xA0rty\xA0"
    "d? Nem tal\xA0lom!!!\r\n"
    "Haszn\xA0ld a karakteres olvas\xA2t:  QZREADER.EXE\r\n"
    "$";
