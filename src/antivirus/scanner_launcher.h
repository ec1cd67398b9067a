#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vex {

// What a scan item checks besides the switches.
enum class ScanTargets { None, SystemFolder, SystemDrive, AllDrives, Floppy, Removable, Optical };

// One item of the tray's "Запустить антивирус" menu.
struct ScanItem {
  const char* name;
  const char* caption;
  ScanTargets targets;
  const char* switches;
  bool alwaysGraphical; // the two plain starts never use the console scanner
};

extern const std::array<ScanItem, 13> ScanItems;

// What the command lines are made of.
struct ScanContext {
  std::string antivirusFolder;
  bool consoleScanner = false;       // consscan
  bool scannerFindsDrives = false;   // altdisk: "*" for all local drives
  std::vector<std::string> localDrives;
  std::vector<std::string> removableDrives;
  std::vector<std::string> opticalDrives;
  std::string systemFolder; // the folder of the operating system's programs
  std::string systemDrive;  // the file system that holds it
};

// The scanner and its arguments for an item, each path one argument whatever it holds;
// nothing when the item has removable or optical targets and there are none.
std::optional<std::vector<std::string>> scanCommand(const ScanItem& item, const ScanContext& context);

} // namespace vex
