#pragma once

#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/dialogs.h"
#include "files/file_copier.h"
#include "files/folder_routines.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vex {

// What multi-copy and its page work with.
struct MultiCopyServices {
  UiPort& ui;
  EventLog& log;
  const Dialogs& dialogs;
  const Transliteration& translit;
  const FileCopier& copier;
  const FolderRoutines& folders;
};

// Copies the bases files of the listed types from `locbase` into every folder of `mdirs`,
// for example a shared folder other computers update from. Nothing is ever deleted from
// the target folders. The settings are read when the object is made.
class MultiCopy {
public:
  MultiCopy(MultiCopyServices services, const Settings& settings);

  // True when every target folder could be used and every copy succeeded.
  bool run();

  struct Counts {
    std::size_t targets = 0; // folders that received copies
    std::size_t files = 0;   // bases files of the listed types
    std::size_t copied = 0;
    std::size_t failed = 0;
  };
  const Counts& counts() const { return m_counts; }

private:
  std::vector<std::string> targetFolders();
  std::vector<std::string> matchingFiles() const;
  void status(const std::string& text);

  MultiCopyServices m_services;
  std::vector<std::string> m_dirs;
  std::vector<std::string> m_extensions;
  std::string m_bases;
  bool m_result = true;
  Counts m_counts;
};

// "Тест" and the tray's "Создать резервные копии": a multi-copy run followed by a box
// with its outcome.
bool makeBackupCopies(const MultiCopyServices& services, const Settings& settings);

// "Проверить пути": every folder of `mdirs` that cannot be prepared, or is the bases
// folder, is offered for removal. Returns the entries to keep.
std::vector<std::string> checkMultiCopyPaths(const MultiCopyServices& services, const Settings& settings);

// What the window does with a folder offered for `mdirs`.
struct FolderOffer {
  enum class Action { Ignore, Append, Refuse, Confirm };
  Action action = Action::Ignore;
  std::string entry;   // as listed, with trailing delimiter (Append, and Confirm when confirmed)
  std::string message; // the error box of Refuse, the OK/Cancel question of Confirm
};
// PrepareFolder or a stand-in; called only when the offer gets that far.
using FolderPreparer = std::function<bool(const std::string& folder)>;

// "Обзор...": the folder chosen in the folder dialog.
FolderOffer offerBrowsedFolder(const std::string& folder, const std::vector<std::string>& listed,
                               const std::string& bases, const FolderPreparer& prepare);
// "Указать вручную": the answer typed into the input box.
FolderOffer offerTypedFolder(const std::string& typed, const std::vector<std::string>& listed,
                             const std::string& bases, const FolderPreparer& prepare);

} // namespace vex
