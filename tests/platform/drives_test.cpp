/*
 * Checks how mounted drives are read from a table in the format of /proc/self/mountinfo. Escaped
 * characters in fields are decoded. Each line is classed by its file system type, its device and
 * its root within that device. Pseudo file systems, a file bound over a file, a folder bound from
 * a file system already listed, and repeats of one file system do not count as drives of their
 * own. The tables are written to a scratch file and given to the parser by path.
 */
#include "platform/drives.h"

#include "support/scratch_dir.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vex::platform {
namespace {

using ::testing::ElementsAre;
using Points = std::vector<std::string>;

TEST(DecodeMountField, OctalEscapesBecomeTheirCharacters) {
  const struct {
    const char* field;
    const char* decoded;
  } cases[] = {
      {"/media/my\\040disk", "/media/my disk"},
      {"/media/tab\\011and\\012line", "/media/tab\tand\nline"},
      {"/media/back\\134slash", "/media/back\\slash"},
      {"/media/\\320\\224\\320\\270\\321\\201\\320\\272", "/media/Диск"},
      {"/media/plain", "/media/plain"},
      // Not three octal digits: left as it stands.
      {"/media/a\\04", "/media/a\\04"},
      {"/media/a\\089", "/media/a\\089"},
      {"\\", "\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodeMountField(c.field), c.decoded) << c.field;
}

// Mount tables in the form of /proc/self/mountinfo; "@" stands for a scratch folder, where the
// test makes a real file and a real folder to mount over.
class MountedDrivesTest : public ::testing::Test {
protected:
  MountedDrivesTest() {
    // A real file and a real folder to mount over. In the cases below, the file's mount is not a
    // drive and the folder's is.
    test::writeFile(dir / "hosts", "127.0.0.1 localhost\n");
    std::filesystem::create_directories(dir / "volume");
  }
  std::vector<MountedDrive> drives(std::string table) {
    // Every "@" is replaced by the scratch path, and the search goes on after the replaced
    // position.
    for (std::size_t at = table.find('@'); at != std::string::npos; at = table.find('@', at + 1))
      table.replace(at, 1, dir.path());
    test::writeFile(dir / "mountinfo", table);
    return mountedDrives(dir / "mountinfo");
  }
  Points points(const std::string& table, DriveKind kind) {
    Points found;
    for (const MountedDrive& drive : drives(table))
      if (drive.kind == kind) found.push_back(drive.mountPoint);
    return found;
  }
  test::ScratchDir dir;
};

TEST_F(MountedDrivesTest, WhichMountsAreDrives) {
  // The fields are mount ID, parent ID, major:minor device, root within the file system, mount
  // point, options, optional fields, a lone "-", type, source and super options. A mount whose
  // root lies inside a root already counted for the same device is not a drive, whichever line
  // comes first. Roots are compared by path components, so /@homework is not inside /@home. Lines
  // without the "-" or without a source are skipped.
  const struct {
    const char* what;
    const char* table;
    Points fixed;
  } cases[] = {
      {"virtual and memory file systems are not drives",
       "21 27 0:20 / /proc rw - proc proc rw\n"
       "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vexnotadisk1 rw\n"
       "28 27 0:25 / /run rw shared:5 - tmpfs tmpfs rw\n",
       {"/"}},
      {"escaped blanks, tabs, line breaks and backslashes in mount points",
       "27 1 8:1 / / rw - ext4 /dev/vexnotadisk1 rw\n"
       "30 27 8:2 / /mnt/my\\040disk rw - ext4 /dev/vexnotadisk2 rw\n"
       "31 27 8:3 / /mnt/tab\\011line\\012end rw - ext4 /dev/vexnotadisk3 rw\n"
       "32 27 8:4 / /mnt/back\\134slash rw master:3 shared:4 - vfat /dev/vexnotadisk4 rw\n",
       {"/", "/mnt/my disk", "/mnt/tab\tline\nend", "/mnt/back\\slash"}},
      {"a file bind-mounted over a file is no drive; a folder mount of another disk is one",
       "27 1 8:1 / / rw - ext4 /dev/vexnotadisk1 rw\n"
       "40 27 8:17 /containers/1/hosts @/hosts rw - ext4 /dev/vexnotadisk5 rw\n"
       "41 27 8:17 /volumes/data @/volume rw - ext4 /dev/vexnotadisk5 rw\n",
       {"/", "@/volume"}},
      {"a sub-folder of a listed file system bound elsewhere, before or after it",
       "50 27 8:1 /srv/data /data rw - ext4 /dev/vexnotadisk1 rw\n"
       "27 1 8:1 / / rw - ext4 /dev/vexnotadisk1 rw\n"
       "51 27 8:1 /srv /srv2 rw - ext4 /dev/vexnotadisk1 rw\n",
       {"/"}},
      {"the same file system mounted twice: the first one counts",
       "27 1 8:1 / / rw - ext4 /dev/vexnotadisk1 rw\n"
       "60 27 8:2 / /media/a rw - ext4 /dev/vexnotadisk2 rw\n"
       "61 27 8:2 / /media/b rw - ext4 /dev/vexnotadisk2 rw\n",
       {"/", "/media/a"}},
      {"subvolumes side by side are drives each; a folder inside one is not",
       "27 1 0:31 /@ / rw - btrfs /dev/vexnotadisk1 rw,subvol=/@\n"
       "70 27 0:31 /@home /home rw - btrfs /dev/vexnotadisk1 rw,subvol=/@home\n"
       "71 27 0:31 /@home/user/music /music rw - btrfs /dev/vexnotadisk1 rw,subvol=/@home\n"
       "72 27 0:31 /@homework /homework rw - btrfs /dev/vexnotadisk1 rw\n",
       {"/", "/home", "/homework"}},
      {"lines that are not mount lines are passed over",
       "garbage\n"
       "27 1 8:1 / / rw no-separator ext4 /dev/vexnotadisk1 rw\n"
       "28 1 8:2 / /ok rw - ext4 /dev/vexnotadisk2 rw\n"
       "29 1 8:3 / /no-source rw - ext4\n",
       {"/ok"}},
  };
  for (const auto& c : cases) {
    Points expected;
    for (std::string point : c.fixed)
      expected.push_back(point.starts_with("@") ? dir.path() + point.substr(1) : point);
    EXPECT_EQ(points(c.table, DriveKind::Fixed), expected) << c.what;
  }
}

TEST_F(MountedDrivesTest, OpticalMediaAreToldApart) {
  const std::string table = "27 1 8:1 / / rw - ext4 /dev/vexnotadisk1 rw\n"
                            "80 27 11:0 / /media/cd\\040rom ro - iso9660 /dev/sr0 ro\n"
                            "81 27 8:32 / /media/dvd ro - udf /dev/vexnotadisk2 ro\n";
  // iso9660 and udf both count as optical, and the escaped blank in the mount point is decoded.
  EXPECT_THAT(points(table, DriveKind::Optical), ElementsAre("/media/cd rom", "/media/dvd"));
  test::writeFile(dir / "mountinfo", table);
  // fixedDrives and drivesOfKind read the same table straight from its path.
  EXPECT_THAT(fixedDrives(dir / "mountinfo"), ElementsAre("/"));
  EXPECT_THAT(drivesOfKind(DriveKind::Optical, dir / "mountinfo"), ElementsAre("/media/cd rom", "/media/dvd"));
}

} // namespace
} // namespace vex::platform
