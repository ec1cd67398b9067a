/*
 * Holds the fixed table of list settings with their add and delete buttons, input prompts and
 * rules. It also holds the pure function that applies one typed entry to a copy of a list.
 */
#include "gui/list_editors.h"

#include "core/text.h"

#include "translit/cp1251.h"

#include <algorithm>

namespace vex {

const std::vector<ListEditor>& listEditors() {
  // Fields after the prompt keep their defaults unless given. For example, "other" refuses
  // duplicates and takes web addresses, and "times" only turns duplicate refusal off.
  static const std::vector<ListEditor> editors = {
      {"netext", "netextadd", "netextdel", "Обновлять", "Расширение (.vdb)"},
      {"advext", "Button22", "Button23", "Обновлять", "Расширение (.vdb)"},
      {"blacklist", "Button24", "Button25", "Не обновлять", "Имя файла (ru-drweb.hlp):"},
      {"other", "addo", "delo", "Обновлять", "Адрес", true, true},
      {"always", "addb", "Button8", "Всегда обновлять", "Имя", true, false, true},
      {"hidx", "Button38", "Button39", "Обновлять", "Расширение (.vdb)"},
      {"ignor", "addit", "deli", "Список исключений", "Имя", true, false, true},
      {"multiext", "Button40", "Button41", "Добавлять в каталог", "Расширение (.vdb)"},
      {"times", "addts", "delts", "Сервер времени", "Адрес", false},
  };
  return editors;
}

std::vector<std::string> withAddedEntry(const ListEditor& editor, std::vector<std::string> items,
                                        const std::string& typed) {
  std::string entry(trimBlanks(typed));
  if (entry.empty()) return items;
  if (editor.webAddress) {
    if (entry.find("http://") == std::string::npos) entry = "http://" + entry;
    std::replace(entry.begin(), entry.end(), '\\', '/');
  }
  // Comparison folds letter case with lowerCp1251Letters on both sides, so entries differing only
  // in case count as listed.
  const std::string folded = lowerCp1251Letters(entry);
  const bool listed = std::any_of(items.begin(), items.end(), [&](const std::string& item) {
    return lowerCp1251Letters(item) == folded;
  });
  // Where duplicates are allowed, as for "times", the entry is appended even when listed.
  if (!(editor.refuseDuplicates && listed)) items.push_back(entry);
  return items;
}

} // namespace vex
