/*
 * Parses and builds the addresses and file names of the files an update fetches. Parsing goes
 * through libcurl's URL API: each function owns a CURLU handle through UrlHandle, which frees it
 * on every return, and part copies one component out of libcurl's memory. A name taken from an
 * address is %-decoded once and then has to pass isPlainFileName. encodedPathSegment and
 * fitsUrlPath serve the opposite direction, names put into addresses, and htmlDecoded undoes the
 * character references of page text.
 */
#include "update/url_text.h"

#include "translit/cp1251.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>

namespace vex {
namespace {

// Lets unique_ptr free the handle with curl_url_cleanup, so each early return releases it.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Lenient about what pages and users write: blanks, a missing scheme.
constexpr unsigned ReadFlags = CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME;

// Copies the component into a std::string and frees libcurl's buffer; nothing when the handle
// lacks that component or returns no text.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

// -1 marks a byte that is no hex digit, which makes percentDecoded keep a "%" as it is.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only "%" followed by two hex digits is decoded; a lone or malformed "%" is copied literally. For
// example "a%2Fb" becomes "a/b" and "100%" stays "100%", so a decoded name can contain a delimiter
// and must be checked afterwards.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound i + 2 < size makes sure both digit positions exist before the next line reads
    // text[i + 2].
    const int high = i + 2 < text.size() && text[i] == '%' ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The cast to unsigned char at the call sites keeps std::isalnum defined for bytes above 0x7F.
bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

} // namespace

// The page address is set first and the link second on the same handle, so a relative link is
// resolved against the page while an absolute one replaces it. ReadFlags also lets unknown schemes
// parse; the scheme check after resolving then refuses every link that is not http or https.
std::optional<std::string> resolveLink(std::string_view pageUrl, std::string_view link) {
  const UrlHandle url(curl_url());
  if (!url) return std::nullopt;
  const std::string base(pageUrl), reference(link);
  if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), ReadFlags) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), ReadFlags) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
    return std::nullopt;
  const auto scheme = part(url.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
  return part(url.get(), CURLUPART_URL);
}

// Parsed strictly with no flags; when parsing fails or no host is found, the text itself is
// returned, so a message always has something to show.
std::string urlHost(std::string_view address) {
  const UrlHandle url(curl_url());
  const std::string text(address);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return text;
  return part(url.get(), CURLUPART_HOST).value_or(text);
}

// CURLU_GUESS_SCHEME lets an address without a scheme parse. CURLUPART_PATH leaves out query and
// fragment, and when the path contains no "/", rfind gives npos, and npos + 1 wraps to 0, so the
// whole path is used. For example "/bases/drweb32.vdb?x" gives "drweb32.vdb", while "a%2Fb"
// decodes to "a/b" and is refused, giving an empty name.
std::string localFileName(std::string_view address) {
  const UrlHandle url(curl_url());
  const std::string text(address);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), ReadFlags | CURLU_GUESS_SCHEME) != CURLUE_OK)
    return {};
  const std::string path = part(url.get(), CURLUPART_PATH).value_or("");
  std::string name = percentDecoded(std::string_view(path).substr(path.rfind('/') + 1));
  return isPlainFileName(name) ? name : std::string();
}

// "/" and "\\" are refused on every system. Control bytes below 0x20 and DEL are refused too.
bool isPlainFileName(std::string_view name) {
#ifdef _WIN32
  constexpr std::string_view Refused = "/\\<>:\"|?*";
#else
  constexpr std::string_view Refused = "/\\";
#endif
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || Refused.find(c) != std::string_view::npos) return false;
  }
  return true;
}

// Every byte outside the unreserved set becomes "%" and two upper-case hex digits, byte by byte
// for multibyte text; for example "a b" becomes "a%20b".
std::string encodedPathSegment(std::string_view name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    }
  }
  return out;
}

// Bytes of 0x80 and above, "%", "/" and blanks all fail. A "%" would be read as the start of an
// escape and a "/" as a segment break.
bool fitsUrlPath(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (!unreserved(byte) && std::string_view("!$&'()*+;=:@").find(c) == std::string_view::npos))
      return false;
  }
  return true;
}

// Named references are tried first, then numeric ones whose ";" lies at most nine characters after
// the "&". The code has to be a Unicode scalar value (non-zero, at most 0x10FFFF, no surrogate)
// and is written as UTF-8. For example "&#x41;": the ";" is at offset 4 of rest, digits "41" read
// as hex give 0x41, "A" is appended and i advances by 1 + 4 + 1 = 6. Anything else copies the "&"
// and goes on after it.
std::string htmlDecoded(std::string_view text) {
  static constexpr std::pair<std::string_view, char> Named[] = {
      {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    bool decoded = false;
    for (const auto& [name, character] : Named) {
      if (rest.starts_with(name)) {
        out += character;
        i += 1 + name.size();
        decoded = true;
        break;
      }
    }
    const std::size_t semicolon = rest.find(';');
    if (!decoded && rest.starts_with('#') && semicolon != std::string_view::npos && semicolon <= 9) {
      const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      const std::string_view digits = rest.substr(hex ? 2 : 1, semicolon - (hex ? 2 : 1));
      std::uint32_t code = 0;
      // A number too large for 32 bits makes from_chars report an error, so the reference stays as
      // written.
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      const bool character = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
      if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && character) {
        appendUtf8(out, static_cast<char32_t>(code));
        i += 1 + semicolon + 1;
        decoded = true;
      }
    }
    if (!decoded) out += text[i++];
  }
  return out;
}

} // namespace vex
