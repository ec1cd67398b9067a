#include "antivirus/scanner_launcher.h"

#include "platform/drives.h"
#include "platform/launcher.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace vex {
namespace {

using ::testing::ElementsAre;

const ScanItem& item(const char* name) {
  for (const ScanItem& scan : ScanItems)
    if (std::string(scan.name) == name) return scan;
  throw std::logic_error(name);
}

ScanContext context() {
  ScanContext c;
  c.antivirusFolder = "/opt/dr web";
  c.localDrives = {"/", "/home data"};
  c.systemFolder = "/usr/";
  c.systemDrive = "/";
  return c;
}

TEST(ScannerLauncher, CommandLinesOfTheItems) {
  ScanContext c = context();
  EXPECT_EQ(scanCommand(item("N23"), c), "\"/opt/dr web/drweb32w.exe\" /NM /TB- /TM- /TS- /SS- /NR");
  EXPECT_EQ(scanCommand(item("N26"), c), "\"/opt/dr web/drweb32w.exe\" \"/usr/\" /TB /TM /TS /UP /AR- /HA- /FM /SS- /NR");
  EXPECT_EQ(platform::splitCommandLine(*scanCommand(item("N28"), c)),
            (std::vector<std::string>{"/opt/dr web/drweb32w.exe", "/", "/home data", "/TB", "/TM", "/TS", "/UP", "/AR-",
                                      "/HA-", "/FM", "/SS-", "/NR"}));
  c.scannerFindsDrives = true;
  EXPECT_EQ(scanCommand(item("N29"), c), "\"/opt/dr web/drweb32w.exe\" * /TB /TM /TS /AR /AL /UP /ML /HA- /SS- /NR");
}

TEST(ScannerLauncher, TheConsoleScannerExceptForThePlainStarts) {
  ScanContext c = context();
  c.consoleScanner = true;
  EXPECT_EQ(scanCommand(item("N23"), c), "\"/opt/dr web/drweb32w.exe\" /NM /TB- /TM- /TS- /SS- /NR");
  EXPECT_EQ(scanCommand(item("N25"), c), "\"/opt/dr web/drwebwcl.exe\" /TB /TM /TS /UP /SS- /NR /WA");
}

TEST(ScannerLauncher, RemovableAndOpticalItemsNeedSuchDrives) {
  ScanContext c = context();
  EXPECT_EQ(scanCommand(item("N34"), c), std::nullopt);
  EXPECT_EQ(scanCommand(item("N35"), c), std::nullopt);
  c.removableDrives = {"/media/stick"};
  c.opticalDrives = {"/media/cdrom"};
  EXPECT_EQ(scanCommand(item("N36"), c),
            "\"/opt/dr web/drweb32w.exe\" \"/media/stick\" /NM /TB /TM- /TS- /UP /AR- /HA- /FM /SS- /NR");
  EXPECT_EQ(scanCommand(item("N37"), c),
            "\"/opt/dr web/drweb32w.exe\" \"/media/cdrom\" /NM /TB /TM- /TS- /UP /AR- /HA- /FM /SS- /NR");
}

TEST(MountedDrives, OpticalMediaAndVirtualFileSystemsAreToldApart) {
  test::ScratchDir dir;
  test::writeFile(dir / "mounts", "proc /proc proc rw 0 0\n"
                                  "/dev/vexnotadisk1 / ext4 rw 0 0\n"
                                  "tmpfs /run tmpfs rw 0 0\n"
                                  "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                                  "/dev/vexnotadisk2 /media/dvd udf ro 0 0\n");
  EXPECT_THAT(platform::fixedDrives(dir / "mounts"), ElementsAre("/"));
  EXPECT_THAT(platform::drivesOfKind(platform::DriveKind::Optical, dir / "mounts"),
              ElementsAre("/media/cdrom", "/media/dvd"));
}

} // namespace
} // namespace vex
