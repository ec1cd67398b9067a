#include "update/pending_replacements.h"

#include "translit/text_file.h"
#include "update/file_info.h"

#include <cstdio>

namespace vex {
namespace {

constexpr std::string_view Arrow = " -> ";

} // namespace

bool PendingReplacements::schedule(const std::string& staged, const std::string& target) const {
  std::string text = readTextFile(m_listPath).value_or("");
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += staged + std::string(Arrow) + target + '\n';
  return writeTextFile(m_listPath, text, true);
}

int PendingReplacements::applyAll(EventLog& log) const {
  const auto text = readTextFile(m_listPath);
  if (!text) return 0;
  int applied = 0;
  std::string remaining;
  for (const std::string& line : splitLines(*text)) {
    const auto arrow = line.find(Arrow);
    if (arrow == std::string::npos) continue;
    const std::string staged = line.substr(0, arrow);
    const std::string target = line.substr(arrow + Arrow.size());
    if (std::rename(staged.c_str(), target.c_str()) == 0) {
      log.WriteLog("Установлен отложенный файл: '" + target + "'.", kind::Event, 2);
      ++applied;
    } else if (entryExists(staged)) {
      log.WriteLog("Отложенный файл не может быть установлен: '" + target + "' (" + lastErrorText() + ").",
                   kind::Error, 3);
      remaining += line + '\n';
    }
  }
  if (remaining.empty())
    std::remove(m_listPath.c_str());
  else
    writeTextFile(m_listPath, remaining, true);
  return applied;
}

} // namespace vex
