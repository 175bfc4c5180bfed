/*
 * Passes the command line to runApplication and returns its exit code.
 */
#include "shell/application.h"

int main(int argc, char** argv) {
    return ovax::shell::runApplication(argc, argv);
}
