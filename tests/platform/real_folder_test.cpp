/*
 * Tests folder checks. isRealFolder is true only for an existing folder that is not a link.
 * volumeOf gives the volume of a path after following links, or nothing when the path is missing.
 * isRealFolderOn also requires the folder to be on the given volume.
 */
#include "platform/real_folder.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vex::platform {
namespace {

TEST(RealFolder, AFolderButNotALinkToOne) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  test::writeFile(dir / "file", "");
  EXPECT_TRUE(isRealFolder(dir / "folder"));
  EXPECT_FALSE(isRealFolder(dir / "file"));
  EXPECT_FALSE(isRealFolder(dir / "missing"));

  const auto volume = volumeOf(dir.path());
  ASSERT_TRUE(volume);
  EXPECT_EQ(volumeOf(dir / "folder"), volume);
  EXPECT_TRUE(isRealFolderOn(dir / "folder", *volume));
  // One more than the actual volume number stands for a different volume and must be refused.
  EXPECT_FALSE(isRealFolderOn(dir / "folder", *volume + 1));
  EXPECT_FALSE(volumeOf(dir / "missing"));

  std::error_code linkError;
  std::filesystem::create_directory_symlink(dir / "folder", dir / "link", linkError);
  if (linkError) GTEST_SKIP() << "no links here: " << linkError.message();
  EXPECT_FALSE(isRealFolder(dir / "link"));
  EXPECT_FALSE(isRealFolderOn(dir / "link", *volume));
  // A link is never a real folder, yet its volume is that of its target.
  EXPECT_EQ(volumeOf(dir / "link"), volume) << "the link is followed";
}

} // namespace
} // namespace vex::platform
