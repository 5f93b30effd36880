// Text attributes to colours.
#include "host/text_attribute.h"

// Splits the byte into fields; monochrome then reduces them to reverse, invisible or light on
// black.
text_style text_attribute_style(uint8_t attribute, bool monochrome) {
    uint8_t foreground = attribute & 0x0F;
    uint8_t background = (attribute >> 4) & 0x07;
    bool blink = attribute & 0x80;
    if (!monochrome) return {foreground, background, false, blink};
    uint8_t bright = attribute & 0x08;
    // Tested before invisible, which 0x70 would also match.
    if (background == 7 && (foreground & 7) == 0) return {0, 7, false, blink};  // reverse
    if ((foreground & 7) == 0) return {0, 0, false, false};                      // invisible
    // 0x09 gives foreground 15 underlined; 0x1F gives 15 on black.
    return {(uint8_t)(7 | bright), 0, (foreground & 7) == 1 && background == 0, blink};
}
