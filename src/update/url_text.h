#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Addresses and names of the files an update fetches. What comes from a page or a list is
// written by someone else: every name is checked before it becomes a file of ours.

// The absolute address a link of a page stands for (RFC 3986, resolved against the page's
// address), without its fragment; nothing when it cannot be read or leads to another scheme
// than http or https.
std::optional<std::string> resolveLink(std::string_view pageUrl, std::string_view link);

// The host an address names, for messages; the address itself when it names none.
std::string urlHost(std::string_view url);

// The name a file fetched from url is kept under: the last segment of the address's path,
// without query or fragment, %-decoded once. Empty when that is no plain file name.
std::string localFileName(std::string_view url);

// A name that can only mean a file in the folder it is put in: not empty, not "." or "..",
// without path delimiters or control characters (on Windows, nor the characters it refuses
// in names).
bool isPlainFileName(std::string_view name);

// A file name as one segment of a URL path: every byte but letters, digits and "-._~"
// %-encoded.
std::string encodedPathSegment(std::string_view name);

// Whether a name can stand in a URL path as it is, as clients that do not encode names
// need: letters, digits and "-._~!$&'()*+;=:@".
bool fitsUrlPath(std::string_view name);

// The character references of a page's text decoded: &amp; &lt; &gt; &quot; &apos; and the
// numeric ones; anything else stays as it is.
std::string htmlDecoded(std::string_view text);

} // namespace vex
