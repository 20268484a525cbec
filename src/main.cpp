/*
 * Program entry point: passes the arguments to RunVuzura and returns its exit code.
 */
#include "app/app_run.h"

int main(int argc, char* argv[]) {
    return RunVuzura(argc, argv);
}
