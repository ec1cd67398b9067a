#include "antivirus/scanner_launcher.h"

#include "platform/paths.h"

namespace vex {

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

namespace {

std::string quotedList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) list += (list.empty() ? "\"" : " \"") + path + "\"";
  return list;
}

} // namespace

std::optional<std::string> scanCommand(const ScanItem& item, const ScanContext& context) {
  std::string targets;
  switch (item.targets) {
  case ScanTargets::None: break;
  case ScanTargets::SystemFolder: targets = quotedList({context.systemFolder}); break;
  case ScanTargets::SystemDrive: targets = quotedList({context.systemDrive}); break;
  case ScanTargets::AllDrives: targets = context.scannerFindsDrives ? "*" : quotedList(context.localDrives); break;
  case ScanTargets::Floppy: targets = "A:"; break;
  case ScanTargets::Removable:
    if (context.removableDrives.empty()) return std::nullopt;
    targets = quotedList(context.removableDrives);
    break;
  case ScanTargets::Optical:
    if (context.opticalDrives.empty()) return std::nullopt;
    targets = quotedList(context.opticalDrives);
    break;
  }
  const bool console = context.consoleScanner && !item.alwaysGraphical;
  const std::string scanner =
      platform::withTrailingDelimiter(context.antivirusFolder) + (console ? "drwebwcl.exe" : "drweb32w.exe");
  return "\"" + scanner + "\" " + (targets.empty() ? "" : targets + " ") + item.switches + (console ? " /WA" : "");
}

} // namespace vex
