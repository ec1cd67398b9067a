/*
 * Holds the fixed table of scan menu items and turns one item plus the machine's context into an
 * argument vector. The item's target kind selects which drives or folders from the context follow
 * the executable. The item's switch string is then split into separate arguments after them. The
 * console scanner gets one extra switch at the very end.
 */
#include "antivirus/scanner_launcher.h"

#include "platform/launcher.h"
#include "platform/paths.h"

namespace vex {

// Each entry is name, caption, target kind, switch string and whether the graphical scanner is
// always used; only the first two entries set that flag.
const std::array<ScanItem, 13> ScanItems = {{
    {"N23", "Быстрый запуск", ScanTargets::None, "/NM /TB- /TM- /TS- /SS- /NR", true},
    {"N24", "Обычный запуск", ScanTargets::None, "/SS- /NR", true},
    {"N25", "Экспресс-тест памяти и автозагрузки", ScanTargets::None, "/TB /TM /TS /UP /SS- /NR", false},
    {"N26", "Экспресс-тест с проверкой файлов ОС", ScanTargets::SystemFolder, "/TB /TM /TS /UP /AR- /HA- /FM /SS- /NR", false},
    {"N27", "Экспресс-тест с быстрой проверкой диска с ОС", ScanTargets::SystemDrive,
     "/TB /TM /TS /UP /AR- /HA- /FM /SS- /NR", false},
    {"N28", "Экспресс-тест с быстрой проверкой всех дисков", ScanTargets::AllDrives,
     "/TB /TM /TS /UP /AR- /HA- /FM /SS- /NR", false},
    {"N29", "Экспресс-тест с полной проверкой всех дисков", ScanTargets::AllDrives,
     "/TB /TM /TS /AR /AL /UP /ML /HA- /SS- /NR", false},
    {"N31", "Экспресс-тест с \"параноидальной\" проверкой всех дисков", ScanTargets::AllDrives,
     "/TB /TM /TS /AR /AL /UP /ML /HA /SS- /NR", false},
    {"N33", "Проверить дискету A:", ScanTargets::Floppy, "/NM /TB /TM- /TS- /UP /AR /HA- /AL /PF /SS- /NR", false},
    {"N34", "Проверить съемный диск (флешку), полная проверка", ScanTargets::Removable,
     "/NM /TB /TM- /TS- /UP /AR /HA- /AL /SS- /NR", false},
    {"N36", "Проверить съемный диск (флешку), быстрая проверка", ScanTargets::Removable,
     "/NM /TB /TM- /TS- /UP /AR- /HA- /FM /SS- /NR", false},
    {"N35", "Проверить компакт-диски, полная проверка", ScanTargets::Optical,
     "/NM /TB /TM- /TS- /UP /AR /HA- /AL /SS- /NR", false},
    {"N37", "Проверить компакт-диски, быстрая проверка", ScanTargets::Optical,
     "/NM /TB /TM- /TS- /UP /AR- /HA- /FM /SS- /NR", false},
}};

std::optional<std::vector<std::string>> scanCommand(const ScanItem& item, const ScanContext& context) {
  std::vector<std::string> targets;
  switch (item.targets) {
  // No targets: the scanner gets only its switches.
  case ScanTargets::None: break;
  case ScanTargets::SystemFolder: targets = {context.systemFolder}; break;
  case ScanTargets::SystemDrive: targets = {context.systemDrive}; break;
  case ScanTargets::AllDrives:
    // With scannerFindsDrives the single argument "*" replaces the list; otherwise each local
    // drive becomes its own argument, and an empty list adds none.
    targets = context.scannerFindsDrives ? std::vector<std::string>{"*"} : context.localDrives;
    break;
  case ScanTargets::Floppy: targets = {"A:"}; break;
  case ScanTargets::Removable:
    // Removable and optical items give nothing when there is no such drive, rather than a command
    // without targets; the other kinds always give a command.
    if (context.removableDrives.empty()) return std::nullopt;
    targets = context.removableDrives;
    break;
  case ScanTargets::Optical:
    if (context.opticalDrives.empty()) return std::nullopt;
    targets = context.opticalDrives;
    break;
  }
  // An item marked alwaysGraphical uses drweb32w.exe even when the console scanner is chosen.
  const bool console = context.consoleScanner && !item.alwaysGraphical;
  // The trailing delimiter is ensured, so the folder may be given with or without one.
  std::vector<std::string> command = {platform::withTrailingDelimiter(context.antivirusFolder) +
                                      (console ? "drwebwcl.exe" : "drweb32w.exe")};
  command.insert(command.end(), targets.begin(), targets.end());
  // Splitting turns "/SS- /NR" into two arguments. A removable item with drive "E:" and no console
  // gives the executable, "E:", then "/NM", "/TB" and the rest.
  const std::vector<std::string> switches = platform::splitCommandLine(item.switches);
  command.insert(command.end(), switches.begin(), switches.end());
  // "/WA" always comes last, after the item's switches.
  if (console) command.push_back("/WA");
  return command;
}

} // namespace vex
