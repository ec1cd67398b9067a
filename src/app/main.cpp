#include "app/command_line_help.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << vex::commandLineHelp();
    return 0;
  }
  std::cerr << "vexbase: this build has no window and no unattended runs yet; see --help.\n";
  return 2;
}
