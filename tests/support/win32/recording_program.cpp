#include "support/recording_program.h"

#include "platform/native_path.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vex::test {

// A copy of the recording program built beside the tests: a Windows program of its own, which
// records where its copy lies.
void writeRecordingProgram(const std::string& path) {
  const fs::path program = platform::nativePath(path);
  fs::create_directories(program.parent_path());
  fs::copy_file(VEXBASE_RECORDING_PROGRAM, program, fs::copy_options::overwrite_existing);
}

} // namespace vex::test
