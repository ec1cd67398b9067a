#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex::test {

// Windows PE images assembled byte by byte: a DOS header, the PE header, and one ".rsrc"
// section whose resource tree holds a version resource (type 16, name 1, language 0x0409).

inline void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// UTF-16LE with its terminating zero.
inline std::string utf16z(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out + std::string(2, '\0');
}

inline void padTo4(std::string& bytes) { bytes.resize((bytes.size() + 3) & ~std::size_t{3}, '\0'); }

// One node of a version resource, with the lengths Windows' resource compiler writes.
struct VersionNode {
  std::u16string key;
  std::string value;
  std::uint16_t valueLength = 0; // characters for text values, bytes otherwise
  bool text = false;
  std::vector<VersionNode> children;

  std::string bytes() const {
    std::string out(6, '\0');
    out += utf16z(key);
    padTo4(out);
    out += value;
    for (const VersionNode& child : children) {
      padTo4(out);
      out += child.bytes();
    }
    put16(out, 0, static_cast<std::uint16_t>(out.size()));
    put16(out, 2, valueLength);
    put16(out, 4, text ? 1 : 0);
    return out;
  }
};

inline VersionNode stringEntry(std::u16string key, std::u16string_view value) {
  return {std::move(key), utf16z(value), static_cast<std::uint16_t>(value.size() + 1), true, {}};
}

struct StringTable {
  std::u16string name; // "040904B0"
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// VS_VERSIONINFO with the fixed file version, the string tables and, when given, the
// translation (language, code page).
inline std::string
versionResource(const std::vector<StringTable>& tables,
                std::optional<std::pair<std::uint16_t, std::uint16_t>> translation,
                std::uint16_t major = 4, std::uint16_t minor = 33, std::uint16_t release = 0,
                std::uint16_t build = 1) {
  std::string fixed(52, '\0');
  put32(fixed, 0, 0xFEEF04BDu);
  put32(fixed, 4, 0x00010000u);
  put32(fixed, 8, static_cast<std::uint32_t>(major) << 16 | minor);
  put32(fixed, 12, static_cast<std::uint32_t>(release) << 16 | build);
  VersionNode root{u"VS_VERSION_INFO", fixed, 52, false, {}};
  VersionNode info{u"StringFileInfo", {}, 0, true, {}};
  for (const StringTable& table : tables) {
    VersionNode node{table.name, {}, 0, true, {}};
    for (const auto& [key, value] : table.strings)
      node.children.push_back(stringEntry(key, value));
    info.children.push_back(node);
  }
  root.children.push_back(info);
  if (translation) {
    std::string pair(4, '\0');
    put16(pair, 0, translation->first);
    put16(pair, 2, translation->second);
    root.children.push_back({u"VarFileInfo", {}, 0, true, {{u"Translation", pair, 4, false, {}}}});
  }
  return root.bytes();
}

// Where the fields a test may want to spoil lie in the image built below.
namespace pe {
inline constexpr std::size_t HeaderAt = 0x40;
inline constexpr std::size_t OptionalAt = HeaderAt + 24;
inline constexpr std::size_t RawAt = 0x200;              // the resource section in the file
inline constexpr std::uint32_t ResourceRva = 0x1000;     // and in memory
inline constexpr std::size_t DataEntryAt = RawAt + 0x48; // data entry of the version resource
inline constexpr std::size_t VersionAt = RawAt + 0x58;   // the version resource itself
constexpr std::size_t sectionAt(bool pe32Plus) { return OptionalAt + (pe32Plus ? 240 : 224); }
} // namespace pe

inline std::string peImage(const std::string& version, bool pe32Plus = false) {
  const std::uint16_t optionalSize = pe32Plus ? 240 : 224;
  std::string rsrc(0x58, '\0');
  put16(rsrc, 0x00 + 14, 1); // type level: RT_VERSION
  put32(rsrc, 0x10, 16);
  put32(rsrc, 0x14, 0x80000000u | 0x18);
  put16(rsrc, 0x18 + 14, 1); // name level: 1
  put32(rsrc, 0x28, 1);
  put32(rsrc, 0x2C, 0x80000000u | 0x30);
  put16(rsrc, 0x30 + 14, 1); // language level: 0x0409
  put32(rsrc, 0x40, 0x0409);
  put32(rsrc, 0x44, 0x48);
  put32(rsrc, 0x48, pe::ResourceRva + 0x58);
  put32(rsrc, 0x4C, static_cast<std::uint32_t>(version.size()));
  rsrc += version;
  rsrc.resize((rsrc.size() + 0x1FF) & ~std::size_t{0x1FF}, '\0');

  std::string image(pe::RawAt, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  put32(image, 0x3C, pe::HeaderAt);
  image.replace(pe::HeaderAt, 4, std::string("PE\0\0", 4));
  put16(image, pe::HeaderAt + 4, pe32Plus ? 0x8664 : 0x14C);
  put16(image, pe::HeaderAt + 6, 1);
  put16(image, pe::HeaderAt + 20, optionalSize);
  put16(image, pe::HeaderAt + 22, 0x2102);
  put16(image, pe::OptionalAt, pe32Plus ? 0x20B : 0x10B);
  const std::size_t directories = pe::OptionalAt + (pe32Plus ? 112 : 96);
  put32(image, pe::OptionalAt + (pe32Plus ? 108 : 92), 16);
  put32(image, directories + 16, pe::ResourceRva);
  put32(image, directories + 20, static_cast<std::uint32_t>(rsrc.size()));
  const std::size_t section = pe::sectionAt(pe32Plus);
  image.replace(section, 5, ".rsrc");
  put32(image, section + 8, static_cast<std::uint32_t>(rsrc.size()));
  put32(image, section + 12, pe::ResourceRva);
  put32(image, section + 16, static_cast<std::uint32_t>(rsrc.size()));
  put32(image, section + 20, pe::RawAt);
  put32(image, section + 36, 0x40000040u);
  return image + rsrc;
}

// The usual image: one English string table with the description, and its translation.
inline std::string scannerImage(std::u16string_view description = u"Dr.Web Scanner") {
  return peImage(versionResource(
      {{u"040904B0",
        {{u"CompanyName", u"Doctor Web"}, {u"FileDescription", std::u16string(description)}}}},
      std::pair<std::uint16_t, std::uint16_t>{0x0409, 0x04B0}));
}

} // namespace vex::test
