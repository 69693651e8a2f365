/*
 * Passes the command line to RunApplication, whose result becomes the exit status.
 */
#include "shell/StartUp.h"

int main(int argc, char** argv) { return RunApplication(argc, argv); }
