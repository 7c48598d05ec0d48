// rova4: the workbench program.
#include "shell/R4_Startup.h"

int main(int argc, char** argv) {
    return RunRova4(argc, argv);
}
