// DOS file services over a host folder.
#pragma once
#include <string>

namespace sim {

// No folder, no open handles, no faults.
void reset_files();
// DOS closes the handles a program leaves open when it ends.
void close_run_handles(int depth);
// Deletes a file of the folder (41h); false when there is none.
bool delete_file(const std::string& dos_name);

}  // namespace sim
