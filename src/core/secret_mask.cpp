#include "core/secret_mask.h"

namespace vex {
namespace {

constexpr std::string_view AuthorityEnd = "/?#\\ \t\r\n\"'<>";

// The authority starting at start: its password, when it has one, masked.
std::size_t maskAuthority(std::string& text, std::size_t start) {
  std::size_t end = text.find_first_of(AuthorityEnd, start);
  if (end == std::string::npos) end = text.size();
  const std::size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
  if (at == std::string::npos || at < start) return end;
  const std::size_t colon = text.find(':', start);
  if (colon == std::string::npos || colon > at) return end;
  text.replace(colon + 1, at - colon - 1, "***");
  return text.find('@', colon) + 1;
}

} // namespace

std::string maskCredentials(std::string_view text) {
  std::string masked(text);
  std::size_t pos = 0;
  while ((pos = masked.find("://", pos)) != std::string::npos) pos = maskAuthority(masked, pos + 3);
  return masked;
}

std::string maskedAddress(std::string_view address) {
  if (address.find("://") != std::string_view::npos) return maskCredentials(address);
  std::string masked(address);
  maskAuthority(masked, 0);
  return masked;
}

} // namespace vex
