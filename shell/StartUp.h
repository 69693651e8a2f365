#pragma once

// Runs the program from the application object to the end of its main loop; returns
// the process exit code.
int RunApplication(int argc, char** argv);
