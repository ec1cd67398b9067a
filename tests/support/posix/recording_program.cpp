#include "support/recording_program.h"

#include "platform/native_path.h"
#include "support/scratch_dir.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vex::test {

void writeRecordingProgram(const std::string& path) {
  const fs::path program = platform::nativePath(path);
  fs::create_directories(program.parent_path());
  // NUL after each argument, written aside and renamed, so a reader never sees half a record.
  writeFile(path, "#!/bin/sh\n"
                  "{ printf '%s\\0' \"$0\"; for arg; do printf '%s\\0' \"$arg\"; done; } > \"$0.part\"\n"
                  "mv \"$0.part\" \"$0.argv\"\n");
  fs::permissions(program, fs::perms::owner_all);
}

} // namespace vex::test
