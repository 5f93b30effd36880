// ORBLAX's entry routine: stacks, resident size, installation.
#include "console/console.h"
#include "platform/resident.h"
#include "tagger/orblax.h"

// ORBLAX takes no command-line arguments: they are left unread.
int orblax_main(int, char**) {
    orblax_reset_state();
    save_startup_vectors();
    program_image image = program_image_layout();
    uint16_t stack_area = (uint16_t)(image.static_end + orblax_heap_bytes);
    // The pop-up runs on the lower half of the stack area, background
    // calls on the upper half, each top 16 bytes below the half's end.
    far_ptr popup_top = {(uint16_t)(stack_area + orblax_stack_bytes / 2 - 16), image.data_segment};
    far_ptr background_top = {(uint16_t)(stack_area + orblax_stack_bytes - 16), image.data_segment};
    tsr_set_stacks(popup_top, background_top);
    tsr_set_hooks(tsr_popup, tsr_background_check, tsr_background_run, tsr_cleanup);
    uint16_t paragraphs = resident_paragraphs(3);
    tsr_install(hot_key_scan, hot_key_shift, tsr_options, paragraphs);
    write_stdout_line("   \n");
    return 0;
}
