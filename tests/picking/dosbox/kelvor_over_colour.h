// KELVOR started over a screen in light grey on blue, as a communications
// program or a DOS prompt in colour leaves it.
#pragma once

int kelvor_over_colour(int argc, char** argv);
