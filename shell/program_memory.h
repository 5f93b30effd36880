// KELVOR's memory: the program keeps its code, static data, this heap and
// this stack, and gives everything else back to DOS at start-up, so that
// the programs it runs (BIMODEM above all) get it. The build links the
// heap and stack regions with these sizes (shell/CMakeLists.txt).
#pragma once

enum : unsigned {
    kelvor_heap_bytes = 4096,
    kelvor_stack_bytes = 8192,
};
