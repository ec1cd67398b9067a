#include "app/program.h"

int main(int argc, char** argv) { return vex::runProgram(argc, argv); }
