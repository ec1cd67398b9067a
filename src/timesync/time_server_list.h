#pragma once

#include "core/ui_port.h"
#include "files/folder_routines.h"
#include "update/http_client.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The web site of the public lists of stratum-one and stratum-two time servers, and the
// pages on it.
inline constexpr const char* TimeServerListSite = "http://support.ntp.org";
inline constexpr const char* StratumOnePage = "/bin/view/Servers/StratumOneTimeServers";
inline constexpr const char* StratumTwoPage = "/bin/view/Servers/StratumTwoTimeServers";
// The page is fetched into this file of the private temporary folder.
inline constexpr const char* TimeServerPageFile = "ntp_temp.$$$";

// The server a row of the lists' tables names: the text of its first link. Empty for a
// line that is not such a row, and for a text with blanks or control characters inside,
// which names no host.
std::string serverNameOfRow(std::string_view line);

// Appends to the list the servers the page file names that it does not hold yet (letter
// case ignored; names of 4 characters or fewer are skipped), then deletes the file.
// Returns how many were added; raises std::runtime_error when the file cannot be read.
int ParseTimeServerPage(const std::string& path, std::vector<std::string>& list,
                        const FolderRoutines& folders);

// Fetches both pages with the configured client and adds their servers. The count added;
// raises HttpError when a page cannot be fetched, after the servers of an earlier page
// were added.
int fetchTimeServerLists(HttpClient& http, const std::string& site, const std::string& tempDir,
                         std::vector<std::string>& list, const FolderRoutines& folders);

// The servers that answer, in their order; each is tested in turn, the progress shows which.
std::vector<std::string> answeringTimeServers(const std::vector<std::string>& list,
                                              const std::function<bool(const std::string&)>& answers,
                                              UiPort& ui);

} // namespace vex
