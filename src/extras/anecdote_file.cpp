#include "extras/anecdote_file.h"

#include "platform/native_path.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace vex {

namespace {

constexpr const char* OutdatedAnecdotes =
    "Файл анекдотов устарел: новый можно взять на странице программы и положить в ее каталог.";

} // namespace

AnecdoteFile::AnecdoteFile(std::string path, EventLog& log, std::uintmax_t sizeLimit)
    : m_path(std::move(path)), m_log(log), m_sizeLimit(sizeLimit) {}

// The size is asked before reading, so an oversized file is never read into memory; one
// that grew past the limit in between is refused after reading.
void AnecdoteFile::read() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(platform::nativePath(m_path), error);
  const bool tooLarge = !error && size > m_sizeLimit;
  std::optional<std::string> bytes;
  if (!tooLarge) bytes = readFileBytes(m_path);
  if (tooLarge || (bytes && bytes->size() > m_sizeLimit)) {
    m_log.WriteLog("Файл анекдотов \"" + m_path + "\" не прочитан: в нем больше " + std::to_string(m_sizeLimit) +
                       " байт.",
                   kind::Error, 3);
    return;
  }
  // A missing or unreadable file holds no anecdotes.
  m_file = IniFile::parse(bytes ? decodeText(*bytes) : std::string());
  if (!IniFile::parseWholeNumber(m_file.read("config", "count").value_or("0"), m_count)) m_count = 0;
}

std::string AnecdoteFile::RandomAnecdote(const std::function<int(int)>& pick) const {
  std::call_once(m_readOnce, [this] { read(); });
  if (m_count <= 0) return OutdatedAnecdotes;
  // A count past what an int holds would reach the pick as none or a negative one.
  const int picked = pick(static_cast<int>(std::min<long long>(m_count, std::numeric_limits<int>::max())));
  std::string anecdote = m_file.read("data", std::to_string(picked)).value_or("");
  for (std::size_t at = anecdote.find('\x01'); at != std::string::npos; at = anecdote.find('\x01', at + 2))
    anecdote.replace(at, 1, "\r\n");
  return anecdote;
}

} // namespace vex
