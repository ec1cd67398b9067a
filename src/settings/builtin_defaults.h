#pragma once

#include <string>
#include <vector>

namespace vex::defaults {

// The public mirror of the anti-virus bases that an internet update reads by default.
inline constexpr const char* UpdateAddress = "http://update.drweb.com/free/";
// The vendor's update download page and the folder its base links start with.
inline constexpr const char* VendorUpdatePage = "http://www.drweb.com/download/update/";
inline constexpr const char* VendorBasesPrefix = "http://download.drweb.com/bases/";
// An independent download site of the same bases: its page of links and its file folder.
inline constexpr const char* MirrorSitePage = "http://www.drweb-mirror.net/bases/";
inline constexpr const char* MirrorSiteFolder = "http://www.drweb-mirror.net/files/";
// What a new page-parsing profile starts with: a sample server to be replaced.
inline constexpr const char* SampleProfilePage = "http://server.example/update/";
inline constexpr const char* SampleProfileFolder = "http://server.example/update/bases/";
// The page-parsing profiles offered out of the box, in list order.
std::vector<std::string> pageProfileNames();
// Files updated on every run.
std::vector<std::string> alwaysUpdated();
// Extensions of the program modules.
std::vector<std::string> moduleExtensions();
// The time server chosen out of the box, and the list offered in the server box.
inline constexpr const char* TimeServer = "pool.ntp.org";
std::vector<std::string> timeServers();

} // namespace vex::defaults
