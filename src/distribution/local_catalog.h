#pragma once

#include "core/ui_port.h"
#include "log/event_log.h"
#include "settings/settings.h"
#include "translit/dialogs.h"
#include "translit/translit_table.h"
#include "files/file_checksum.h"
#include "files/file_copier.h"
#include "files/folder_routines.h"
#include "files/path_text.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vex {

// What a catalog build works with.
struct CatalogServices {
  UiPort& ui;
  EventLog& log;
  const Dialogs& dialogs;
  const Transliteration& translit;
  const FileChecksum& checksum;
  const FolderRoutines& folders;
  const FileCopier& copier;
  std::string catalogDir; // resolved (resolveCatalogDir), with trailing delimiter
  // The server's MIME type of a file name while its MIME table is loaded. Without a table
  // (no function, or an empty answer) the index page shows the extension as the type.
  std::function<std::string(const std::string& fileName)> mimeTypeOf = {};
};

// The catalog folder from the text of `ldirpath`: path variables expanded, with a trailing
// delimiter. A value written on Windows has its backslashes turned into delimiters.
std::string resolveCatalogDir(const std::string& ldirpath, const PathVarFolders& variables);

// Whether a catalog in that folder would endanger a source folder: the folder is empty or
// the root, or it (or one of the ".new"/".old" siblings a build uses) is or contains the
// bases folder or the anti-virus folder, or lies in the bases folder. Paths are compared
// absolute and lexically normalised; an empty source folder is not compared.
bool catalogFolderEndangers(const std::string& catalog, const std::string& bases,
                            const std::string& program);

// `brld`: whether a folder picked by the user may become `ldirpath`. A folder that cannot
// be created or written, or that endangers `locbase` or `avpath`, is refused with an error
// box.
bool acceptCatalogFolder(const std::string& folder, const Settings& settings,
                         const FolderRoutines& folders, const Dialogs& dialogs);

// Rebuilds the local update catalog from `locbase` and `avpath`: copies of the chosen
// files, the index page "index.html" and the update list "drweb32.lst", which is written
// last so a client never meets a list naming files not yet there. With `dirinit` the
// catalog is built beside the old one and swapped in. records: -1 when not counted.
bool BuildLocalCatalog(const CatalogServices& services, const Settings& settings,
                       const std::string& version, std::int64_t records);

} // namespace vex
