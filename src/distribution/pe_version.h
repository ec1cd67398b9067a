#pragma once

#include <string>

namespace vex {

// The version resource of Windows program files (.exe, .dll, .sys), read straight from the
// file: the anti-virus files we handle are Windows files whatever system we run on. The
// files are untrusted; anything that is not a well-formed PE image gives an empty text.

// The "FileDescription" string, in UTF-8. It is taken from the string table named by the
// first entry of "\VarFileInfo\Translation" (language and code page, compared without
// regard to case), or from the first string table when no table has that name.
std::string GetFileDescription(const std::string& path);

// The file version of the fixed part of the resource, as "major.minor.release.build".
std::string FileVersionText(const std::string& path);

} // namespace vex
