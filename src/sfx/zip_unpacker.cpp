/*
 * Reads a zip archive at the end of a file and unpacks it below a folder. open finds the
 * end-of-directory record near the file's end, parses the central directory into ZipMember entries
 * and keeps the file descriptor open for later reads. unpackInto then checks every member name
 * through pathBelowFolder, and every method, before writing anything. It makes folders with
 * makeFolders and hands each file to unpackMember, which streams, inflates and verifies it through
 * a temporary file.
 */
#include "sfx/zip_unpacker.h"

#include "platform/file_descriptor.h"
#include "platform/native_path.h"
#include "platform/real_folder.h"
#include "sfx/zip_format.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>

namespace vex::sfx {
namespace {

using namespace zip_format;

// Bit 0 of a member's flags; unpackInto refuses a member with it set before anything is written.
constexpr std::uint16_t Encrypted = 1;

// The folders of a path below folder, made one by one; a link among them (one that was
// there before) is refused, so nothing is written through it.
bool makeFolders(const std::string& folder, const std::string& relative) {
  // Each slash ends a folder to make. For "a/b/c.txt" it makes folder/a, then folder/a/b, and
  // "a/b/" makes the same two. The text after the last slash is left to the caller.
  std::size_t slash = 0;
  while ((slash = relative.find('/', slash)) != std::string::npos) {
    const std::string path = folder + "/" + relative.substr(0, slash++);
    std::error_code ec;
    std::filesystem::create_directory(platform::nativePath(path), ec);
    if (!platform::isRealFolder(path)) return false;
  }
  return true;
}

} // namespace

// Backslashes become slashes first, so "dir\x.txt" is checked and returned as "dir/x.txt". The
// parts between slashes are then tested one by one: "a/" passes with its empty last part, while
// "a//b", "./a" and "a/../b" are refused.
std::optional<std::string> pathBelowFolder(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path.front() == '/' || (path.size() >= 2 && path[1] == ':')) return std::nullopt;
  if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return std::nullopt;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = std::string_view(path).substr(start, end - start);
    // An empty last part is a folder's trailing slash; anywhere else it is refused too.
    if (part == ".." || part == "." || (part.empty() && end != path.size())) return std::nullopt;
    start = end + 1;
  }
  return path;
}

// Reads at most the last EndOfDirectorySize + LongestComment bytes to find the record, then reads
// the whole central directory at the offset the record gives.
std::optional<ZipUnpacker> ZipUnpacker::open(const std::string& path, std::string& error) {
  std::string failure;
  const std::optional<platform::OpenedFile> file = platform::openForReading(path, &failure);
  if (!file) {
    error = "невозможно открыть " + path + ": " + failure;
    return std::nullopt;
  }
  const int fd = file->fd;
  // Every failure after the file is opened goes through here, so fd is closed once. On success the
  // descriptor's ownership moves to the unpacker, whose destructor closes it.
  const auto fail = [&](const std::string& reason) -> std::optional<ZipUnpacker> {
    error = reason;
    platform::closeFile(fd);
    return std::nullopt;
  };
  const auto fileSize = static_cast<std::size_t>(file->size);
  if (fileSize < EndOfDirectorySize) return fail("в файле " + path + " нет zip-архива");
  const std::size_t tail = std::min(fileSize, EndOfDirectorySize + LongestComment);
  std::vector<unsigned char> end(tail);
  if (!platform::readAt(fd, end.data(), tail, fileSize - tail)) return fail("ошибка чтения " + path);
  // The scan runs backwards from the last place a whole record fits: with a tail of T bytes it
  // tests T - EndOfDirectorySize first, then each lower offset down to 0. The record nearest the
  // end wins. Because the loop also stops at 0 on a miss, the signature is tested once more after
  // it.
  std::size_t at = tail - EndOfDirectorySize + 1;
  do {
    --at;
  } while (at > 0 && read32(&end[at]) != EndOfDirectory);
  if (read32(&end[at]) != EndOfDirectory) return fail("в файле " + path + " нет zip-архива");
  const std::uint16_t count = read16(&end[at + 10]);
  const std::uint32_t directorySize = read32(&end[at + 12]);
  const std::uint32_t directory = read32(&end[at + 16]);
  // Values saturated at their largest are refused as ZIP64. The sum is taken in 64 bits, so a
  // directory running past the file's end cannot wrap around and pass.
  if (count == 0xFFFF || directory == 0xFFFFFFFF || std::uint64_t{directory} + directorySize > fileSize)
    return fail("zip-архив в " + path + " поврежден или слишком велик");

  std::vector<unsigned char> entries(directorySize);
  if (!platform::readAt(fd, entries.data(), entries.size(), directory)) return fail("ошибка чтения " + path);
  std::vector<ZipMember> members;
  std::size_t pos = 0;
  // Each entry is bounds-checked before its fixed part is read, and again once its variable-length
  // parts are added. A short or inconsistent directory therefore fails instead of reading past
  // entries.
  for (std::uint16_t i = 0; i < count; ++i) {
    if (pos + DirectoryEntrySize > entries.size() || read32(&entries[pos]) != DirectoryEntry)
      return fail("оглавление zip-архива в " + path + " повреждено");
    const unsigned char* e = &entries[pos];
    ZipMember member;
    member.flags = read16(e + 8);
    member.method = read16(e + 10);
    member.crc = read32(e + 16);
    member.packedSize = read32(e + 20);
    member.size = read32(e + 24);
    const std::size_t nameLength = read16(e + 28);
    member.localHeader = read32(e + 42);
    const std::size_t next = pos + DirectoryEntrySize + nameLength + read16(e + 30) + read16(e + 32);
    if (next > entries.size()) return fail("оглавление zip-архива в " + path + " повреждено");
    member.name.assign(reinterpret_cast<const char*>(e + DirectoryEntrySize), nameLength);
    members.push_back(std::move(member));
    pos = next;
  }
  return ZipUnpacker(fd, std::move(members));
}

ZipUnpacker::~ZipUnpacker() {
  if (m_fd >= 0) platform::closeFile(m_fd);
}

// Setting other's descriptor to -1 keeps the moved-from object's destructor from closing the file
// now owned here.
ZipUnpacker::ZipUnpacker(ZipUnpacker&& other) noexcept : m_fd(other.m_fd), m_members(std::move(other.m_members)) {
  other.m_fd = -1;
}

// Works in two passes. The first checks every name and method and fills paths, so one bad member
// refuses the archive before any folder or file exists. The second makes folders and writes files
// in directory order.
bool ZipUnpacker::unpackInto(const std::string& folder, const std::function<void(const std::string&)>& unpacked,
                             std::string& error) const {
  std::vector<std::string> paths;
  for (const ZipMember& member : m_members) {
    const std::optional<std::string> path = pathBelowFolder(member.name);
    if (!path) {
      error = "имя '" + member.name + "' в архиве ведет за пределы каталога: архив не распакован";
      return false;
    }
    if ((member.flags & Encrypted) || (member.method != 0 && member.method != 8)) {
      error = "файл '" + member.name + "' зашифрован или сжат неизвестным способом: архив не распакован";
      return false;
    }
    paths.push_back(*path);
  }
  for (std::size_t i = 0; i < m_members.size(); ++i) {
    const std::string& path = paths[i];
    if (!makeFolders(folder, path)) {
      error = "невозможно создать каталог для '" + path + "'";
      return false;
    }
    // A name ending in '/' is a folder that makeFolders has already made. path is never empty
    // here, because pathBelowFolder refuses an empty name. unpacked is called for files only.
    if (path.back() == '/') continue;
    if (!unpackMember(m_members[i], folder + "/" + path, error)) return false;
    if (unpacked) unpacked(path);
  }
  return true;
}

// Writes to target + ".vexsfx-part" and renames the part to target only when the stream ended, the
// written size matches member.size and the CRC-32 of the written bytes matches member.crc. On any
// failure the part is removed.
bool ZipUnpacker::unpackMember(const ZipMember& member, const std::string& target, std::string& error) const {
  unsigned char local[LocalHeaderSize];
  if (!platform::readAt(m_fd, local, LocalHeaderSize, member.localHeader) || read32(local) != LocalHeader) {
    error = "файл '" + member.name + "' в архиве поврежден";
    return false;
  }
  std::uint64_t data = std::uint64_t{member.localHeader} + LocalHeaderSize + read16(local + 26) + read16(local + 28);
  const std::string part = target + ".vexsfx-part";
  // What an earlier run left under the name goes first (a link itself, not what it leads to);
  // the file is then created anew, never opened through a link put in its place.
  std::error_code ec;
  std::filesystem::remove(platform::nativePath(part), ec);
  std::string failure;
  const int out = platform::createNewFile(part, &failure);
  if (out < 0) {
    error = "невозможно создать файл '" + target + "': " + failure;
    return false;
  }
  z_stream stream{};
  if (member.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    platform::closeFile(out);
    std::filesystem::remove(platform::nativePath(part), ec);
    error = "нехватка памяти";
    return false;
  }
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  std::uint64_t written = 0;
  std::uint32_t left = member.packedSize;
  std::vector<unsigned char> in(64 * 1024), produced(256 * 1024);
  bool ok = true;
  // An empty stored member has no bytes to read, so it counts as finished from the start. A
  // deflated member with no packed bytes never sets finished, so it is refused.
  bool finished = member.method == 0 && left == 0;
  while (ok && left > 0) {
    const std::size_t chunk = std::min<std::size_t>(left, in.size());
    ok = platform::readAt(m_fd, in.data(), chunk, data);
    data += chunk;
    left -= static_cast<std::uint32_t>(chunk);
    if (!ok) break;
    if (member.method == 0) {
      crc = static_cast<std::uint32_t>(crc32(crc, in.data(), static_cast<uInt>(chunk)));
      written += chunk;
      ok = platform::writeAll(out, in.data(), chunk);
      finished = left == 0;
      continue;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(chunk);
    // One 64 KiB input chunk may need several 256 KiB output rounds. Once Z_STREAM_END is seen,
    // any input still left is not inflated.
    while (ok && stream.avail_in > 0 && !finished) {
      stream.next_out = produced.data();
      stream.avail_out = static_cast<uInt>(produced.size());
      const int result = inflate(&stream, Z_NO_FLUSH);
      const std::size_t got = produced.size() - stream.avail_out;
      written += got;
      // More than the directory promised is not this member.
      ok = (result == Z_OK || result == Z_STREAM_END) && written <= member.size &&
           platform::writeAll(out, produced.data(), got);
      crc = static_cast<std::uint32_t>(crc32(crc, produced.data(), static_cast<uInt>(got)));
      finished = result == Z_STREAM_END;
    }
  }
  if (member.method == 8) inflateEnd(&stream);
  ok = platform::closeFile(out) && ok && finished && written == member.size && crc == member.crc;
  std::error_code renamed;
  if (ok) std::filesystem::rename(platform::nativePath(part), platform::nativePath(target), renamed);
  if (!ok || renamed) {
    std::filesystem::remove(platform::nativePath(part), ec);
    error = "файл '" + member.name + "' в архиве поврежден (контрольная сумма или размер не совпадают)";
    return false;
  }
  return true;
}

} // namespace vex::sfx
