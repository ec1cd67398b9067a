#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex::sfx {

// One member of a zip archive, as its central directory describes it.
struct ZipMember {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0; // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localHeader = 0; // offset in the file
};

// The zip archive at the end of a file, wherever it starts: behind a program it was
// appended to (a self-extractor), or alone.
class ZipUnpacker {
public:
  // Reads the central directory; nothing, with the reason in error, when the file holds no
  // archive this can read (ZIP64 and encrypted members are not).
  static std::optional<ZipUnpacker> open(const std::string& path, std::string& error);
  ~ZipUnpacker();
  ZipUnpacker(ZipUnpacker&& other) noexcept;
  ZipUnpacker(const ZipUnpacker&) = delete;
  ZipUnpacker& operator=(const ZipUnpacker&) = delete;
  ZipUnpacker& operator=(ZipUnpacker&&) = delete;

  const std::vector<ZipMember>& members() const { return m_members; }

  // Unpacks every member below folder, which must exist. Every name is checked first: one
  // that could lead out of the folder refuses the whole archive, before anything is written.
  // A file is written under a temporary name and renamed when its CRC-32 and size are right.
  // unpacked is called with each path below the folder.
  bool unpackInto(const std::string& folder, const std::function<void(const std::string&)>& unpacked,
                  std::string& error) const;

private:
  ZipUnpacker(int fd, std::vector<ZipMember> members) : m_fd(fd), m_members(std::move(members)) {}
  bool unpackMember(const ZipMember& member, const std::string& target, std::string& error) const;

  int m_fd = -1;
  std::vector<ZipMember> m_members;
};

// A member's name as a path below the folder ("/" between parts, a "\" counting as one), or
// nothing when it could lead elsewhere: empty, absolute, a drive, a ".." part, a control
// character.
std::optional<std::string> pathBelowFolder(std::string_view memberName);

} // namespace vex::sfx
