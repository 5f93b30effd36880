// The resident program's hooks. The residency code calls them through the
// pointers the program handed over; a hook not given does nothing.
#include "platform/resident.h"
#include "platform/resident/resident_hooks.h"

namespace {

void (*popup_hook)();
void (*cleanup_hook)(uint16_t);

}  // namespace

void tsr_set_hooks(void (*popup)(), uint16_t (*background_check)(), void (*background_run)(),
                   void (*cleanup)(uint16_t removing)) {
    // Background work is never started (the background stack stays
    // unused), so those two hooks are taken and not called.
    (void)background_check;
    (void)background_run;
    popup_hook = popup;
    cleanup_hook = cleanup;
}

void resident_call_popup() {
    if (popup_hook) popup_hook();
}

void resident_call_cleanup(uint16_t removing) {
    if (cleanup_hook) cleanup_hook(removing);
}
