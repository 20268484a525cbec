// vuzura-devsim: a simulated bus device on a pseudo-terminal (see RunDevSim).
#include "sim/sim_devsim.h"

int main(int argc, char** argv) {
    return RunDevSim(argc, argv);
}
