/*
 * Attaches to the parent's console, then runs the whole program.
 */
#include "app/program.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  vex::platform::useParentConsole();
  return vex::runProgram(argc, argv);
}
