#pragma once

namespace vex::build {

inline constexpr const char* ApplicationTitle = "Vexbase 6 Final";
inline constexpr const char* BuildStamp = "30.11.2006, 23:07:07";
inline constexpr const char* ShortBuildStamp = "06-11-30 23:07";
// Web pages the program offers.
inline constexpr const char* HomePage = "http://www.vexbase.ru/";
inline constexpr const char* PartnerShop = "http://www.drweb-shop.ru/";
inline constexpr const char* VendorPurchasePage = "https://estore.drweb.com/";

// Caption of every message box.
inline constexpr const char* MessageCaption = "Vexbase";

} // namespace vex::build
