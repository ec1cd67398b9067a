#include "distribution/pe_version.h"

#include "platform/file_descriptor.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vex {
namespace {

constexpr std::uint16_t ResourceTypeVersion = 16;
constexpr std::uint32_t SubdirectoryFlag = 0x80000000u;
constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BDu;
// A version block states its length in 16 bits, so the whole resource is never longer.
constexpr std::size_t MaxVersionData = 0xFFFF;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads at offsets taken from the file itself; every read is checked against the file's
// end, so a hostile offset only makes the read fail.
class ImageFile {
public:
  // Regular files only: a FIFO under a program's name must not hang us.
  explicit ImageFile(const std::string& path) : m_file(platform::openForReading(path)) {}
  ~ImageFile() {
    if (m_file) platform::closeFile(m_file->fd);
  }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  std::uint64_t size() const { return m_file ? m_file->size : 0; }

  bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    return m_file && offset <= m_file->size && count <= m_file->size - offset &&
           platform::readAt(m_file->fd, out, count, offset);
  }
  std::optional<std::uint16_t> u16(std::uint64_t offset) const {
    std::uint8_t b[2];
    return read(offset, 2, b) ? std::optional(le16(b)) : std::nullopt;
  }
  std::optional<std::uint32_t> u32(std::uint64_t offset) const {
    std::uint8_t b[4];
    return read(offset, 4, b) ? std::optional(le32(b)) : std::nullopt;
  }

private:
  const std::optional<platform::OpenedFile> m_file;
};

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

struct Image {
  std::uint32_t resourceRva = 0;
  std::vector<Section> sections;

  // Only bytes present in the file count: the zero fill of a section has no resource.
  std::optional<std::uint64_t> fileOffset(std::uint32_t rva) const {
    for (const Section& s : sections)
      if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize)
        return std::uint64_t{s.rawOffset} + (rva - s.virtualAddress);
    return std::nullopt;
  }
};

// DOS header → PE header → optional header's resource directory → section table.
std::optional<Image> readImage(const ImageFile& file) {
  const auto mz = file.u16(0);
  const auto peOffset = file.u32(0x3C);
  if (!mz || *mz != 0x5A4D || !peOffset) return std::nullopt;
  const std::uint64_t pe = *peOffset;
  const auto signature = file.u32(pe);
  const auto sectionCount = file.u16(pe + 6);
  const auto optionalSize = file.u16(pe + 20);
  if (!signature || *signature != 0x00004550 || !sectionCount || !optionalSize) return std::nullopt;

  const std::uint64_t optional = pe + 24;
  const auto magic = file.u16(optional);
  if (!magic || (*magic != 0x10B && *magic != 0x20B)) return std::nullopt;
  const bool pe32Plus = *magic == 0x20B;
  const std::uint64_t countAt = optional + (pe32Plus ? 108 : 92);
  const std::uint64_t directories = optional + (pe32Plus ? 112 : 96);
  const auto directoryCount = file.u32(countAt);
  const std::uint64_t resourceEntry = directories + 2 * 8;
  if (!directoryCount || *directoryCount < 3 || resourceEntry + 8 > optional + *optionalSize)
    return std::nullopt;
  const auto resourceRva = file.u32(resourceEntry);
  if (!resourceRva || *resourceRva == 0) return std::nullopt;

  Image image;
  image.resourceRva = *resourceRva;
  const std::uint64_t table = optional + *optionalSize;
  for (std::uint16_t i = 0; i < *sectionCount; ++i) {
    std::uint8_t header[40];
    if (!file.read(table + std::uint64_t{i} * 40, sizeof header, header)) return std::nullopt;
    image.sections.push_back({le32(header + 12), le32(header + 16), le32(header + 20)});
  }
  return image;
}

// The entry to follow in one level of the resource tree: the one with the wanted id, or
// the first entry when any will do.
std::optional<std::uint32_t> directoryEntry(const ImageFile& file, std::uint64_t directory,
                                            std::optional<std::uint16_t> wantedId) {
  const auto named = file.u16(directory + 12);
  const auto numbered = file.u16(directory + 14);
  if (!named || !numbered) return std::nullopt;
  const std::uint32_t count = std::uint32_t{*named} + *numbered;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entry = directory + 16 + std::uint64_t{i} * 8;
    const auto name = file.u32(entry);
    const auto target = file.u32(entry + 4);
    if (!name || !target) return std::nullopt;
    if (!wantedId || (!(*name & SubdirectoryFlag) && *name == *wantedId)) return *target;
  }
  return std::nullopt;
}

// RT_VERSION → first name → first language → the bytes of the version resource.
std::vector<std::uint8_t> versionResource(const std::string& path) {
  const ImageFile file(path);
  const auto image = readImage(file);
  if (!image) return {};
  const auto root = image->fileOffset(image->resourceRva);
  if (!root) return {};

  std::optional<std::uint16_t> wanted = ResourceTypeVersion;
  std::uint32_t target = 0;
  for (int level = 0; level < 3; ++level) {
    // Every level but the last leads into a further directory; the tree is walked a fixed
    // number of steps, so a directory that points back at itself cannot loop.
    const auto found = directoryEntry(file, *root + (target & ~SubdirectoryFlag), wanted);
    const bool subdirectory = found && (*found & SubdirectoryFlag);
    if (!found || subdirectory != (level < 2)) return {};
    target = *found;
    wanted.reset();
  }
  const auto dataRva = file.u32(*root + target);
  const auto dataSize = file.u32(*root + target + 4);
  if (!dataRva || !dataSize) return {};
  const auto offset = image->fileOffset(*dataRva);
  if (!offset || *offset >= file.size()) return {};
  std::uint64_t size = std::min<std::uint64_t>({*dataSize, MaxVersionData, file.size() - *offset});
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (!file.read(*offset, data.size(), data.data())) return {};
  return data;
}

// One node of the version resource: length, value length, type, key, value, children.
struct Block {
  std::size_t end = 0;
  std::u16string key;
  std::size_t value = 0;
  std::uint16_t valueLength = 0;
  std::size_t children = 0;
};

std::size_t aligned4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

std::optional<Block> readBlock(const std::vector<std::uint8_t>& data, std::size_t at,
                               std::size_t limit) {
  if (at + 6 > limit) return std::nullopt;
  const std::uint16_t length = le16(&data[at]);
  if (length < 6 || at + length > limit) return std::nullopt;
  Block block;
  block.end = at + length;
  block.valueLength = le16(&data[at + 2]);
  const bool text = le16(&data[at + 4]) == 1;
  std::size_t pos = at + 6;
  for (;;) {
    if (pos + 2 > block.end) return std::nullopt;
    const std::uint16_t unit = le16(&data[pos]);
    pos += 2;
    if (unit == 0) break;
    block.key.push_back(static_cast<char16_t>(unit));
  }
  block.value = std::min(aligned4(pos), block.end);
  const std::size_t valueBytes = text ? std::size_t{block.valueLength} * 2 : block.valueLength;
  block.children = std::min(aligned4(block.value + valueBytes), block.end);
  return block;
}

// Calls visit for each child until it returns false. Every child is at least six bytes
// long, so the walk always ends.
template <class Visit>
void forEachChild(const std::vector<std::uint8_t>& data, const Block& parent, Visit visit) {
  for (std::size_t at = parent.children; at < parent.end; at = aligned4(at)) {
    const auto child = readBlock(data, at, parent.end);
    if (!child || !visit(*child)) return;
    at = child->end;
  }
}

std::string utf8From(const std::vector<std::uint8_t>& data, std::size_t from, std::size_t end) {
  std::string out;
  for (std::size_t pos = from; pos + 2 <= end; pos += 2) {
    char32_t ch = le16(&data[pos]);
    if (ch == 0) break;
    if (ch >= 0xD800 && ch <= 0xDBFF && pos + 4 <= end) {
      const char32_t low = le16(&data[pos + 2]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
        pos += 2;
      }
    }
    if (ch >= 0xD800 && ch <= 0xDFFF) ch = 0xFFFD; // an unpaired surrogate
    appendUtf8(out, ch);
  }
  return out;
}

bool sameKeyNoCase(const std::u16string& a, const std::u16string& b) {
  const auto lower = [](char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::u16string hex4(std::uint16_t value) {
  static constexpr char16_t digits[] = u"0123456789ABCDEF";
  std::u16string out;
  for (int shift = 12; shift >= 0; shift -= 4)
    out += digits[(value >> shift) & 0xF];
  return out;
}

std::optional<Block> rootBlock(const std::vector<std::uint8_t>& data) {
  auto root = readBlock(data, 0, data.size());
  if (!root || root->key != u"VS_VERSION_INFO") return std::nullopt;
  return root;
}

// The name of the string table that "\VarFileInfo\Translation" points at.
std::u16string translationKey(const std::vector<std::uint8_t>& data, const Block& root) {
  std::u16string key;
  forEachChild(data, root, [&](const Block& info) {
    if (info.key != u"VarFileInfo") return true;
    forEachChild(data, info, [&](const Block& var) {
      if (var.key != u"Translation" || var.valueLength < 4 || var.value + 4 > var.end) return true;
      key = hex4(le16(&data[var.value])) + hex4(le16(&data[var.value + 2]));
      return false;
    });
    return false;
  });
  return key;
}

} // namespace

std::string GetFileDescription(const std::string& path) {
  const std::vector<std::uint8_t> data = versionResource(path);
  const auto root = rootBlock(data);
  if (!root) return {};
  const std::u16string wantedTable = translationKey(data, *root);

  std::optional<Block> chosen;
  forEachChild(data, *root, [&](const Block& info) {
    if (info.key != u"StringFileInfo") return true;
    forEachChild(data, info, [&](const Block& table) {
      if (!chosen) chosen = table;
      if (!sameKeyNoCase(table.key, wantedTable)) return true;
      chosen = table;
      return false;
    });
    return false;
  });
  if (!chosen) return {};

  std::string description;
  forEachChild(data, *chosen, [&](const Block& entry) {
    if (entry.key != u"FileDescription") return true;
    if (entry.valueLength > 0) description = utf8From(data, entry.value, entry.end);
    return false;
  });
  return description;
}

std::string FileVersionText(const std::string& path) {
  const std::vector<std::uint8_t> data = versionResource(path);
  const auto root = rootBlock(data);
  // VS_FIXEDFILEINFO: signature, structure version, then the file version's high and low
  // double words.
  if (!root || root->valueLength < 52 || root->value + 16 > root->end) return {};
  const std::uint8_t* fixed = &data[root->value];
  if (le32(fixed) != FixedInfoSignature) return {};
  const std::uint32_t high = le32(fixed + 8);
  const std::uint32_t low = le32(fixed + 12);
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
         std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

} // namespace vex
