// KELVOR on the simulated PC of a DOSBox session, with the outside commands
// carried out as DOSBox's command interpreter does them over our stand-ins.
#pragma once

int kelvor_with_standins(int argc, char** argv);
