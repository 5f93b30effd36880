// For the simulated PC only: forget every open text file, as a fresh DOS
// program (with a zeroed BSS) would. The files' handles are DOS's business.
#pragma once

void text_files_reset();
