/*
 * Runs a test's callable through sim_run by parking it in program_body, which body_entry calls
 * before returning 0.
 */
#include "tests/picking_files/files_fixture.h"

#include "platform/sim/sim_pc.h"

namespace {

std::function<void()> program_body;

int body_entry(int, char**) {
    program_body();
    return 0;
}

}  // namespace

int files_test::run_program(std::function<void()> body) {
    program_body = std::move(body);
    int status = sim_run(body_entry, {"test"});
    program_body = nullptr;
    return status;
}
