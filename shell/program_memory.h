// KELVOR's memory: the program keeps its code, static data, this heap and
// this stack, and gives everything else back to DOS at start-up, so that
// the programs it runs (BIMODEM above all) get it. The build links the
// heap and stack regions with these sizes (shell/CMakeLists.txt), and the
// link fails when they do not fit the segment.
#pragma once

enum : unsigned {
    // The most the heap holds at once is S's open port: its control block,
    // the 1024-byte receive and 64-byte send rings and the 514-byte
    // interrupt stack, 1712 bytes with the allocator's headers. Next come
    // the files open together during a tag, the listing and the name file
    // in the filter, 548 bytes each (the tag file and the path file go
    // through DOS handles, with no buffer). 2048 leaves 336 bytes to spare.
    kelvor_heap_bytes = 2048,
    // The deepest use measured in DOSBox over a session of every command
    // (tools/figures/stack_dosbox.py) is 1400 bytes: the start-up's frame
    // with the command line (about 400 bytes, for the whole run), the
    // deepest command, and the key feeder's and DOSBox's interrupt frames.
    // The margin of 648 bytes is for what a real PC puts on the stack it
    // finds: video BIOS calls and the hardware interrupt handlers of the
    // BIOS and of resident programs (the communications program we run
    // under keeps its own hooked).
    kelvor_stack_bytes = 2048,
};
