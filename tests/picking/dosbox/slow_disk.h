#pragma once

// Reads at about DOSBox's speed (3 MB a second) on the simulated PC.
void slow_disk_setup();
