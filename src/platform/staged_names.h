#pragma once

#include <string_view>

namespace vex::platform::detail {

// What StagedFile and createStagingFolder put into the names they make, so that what a
// killed program left behind is found again, and nothing else is taken for it.
inline constexpr std::string_view StagedSuffix = ".vexbase-";

// ".<name>.vexbase-" followed by six letters and digits: a staged file's sibling.
bool isStagedName(std::string_view name);
// "<folderName>.vexbase-new-" or "...-old-" followed by six letters and digits: a staging
// folder of the folder named folderName.
bool isStagingFolderName(std::string_view name, std::string_view folderName);

} // namespace vex::platform::detail
