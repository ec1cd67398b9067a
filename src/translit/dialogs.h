#pragma once

#include "core/ui_port.h"
#include "translit/translit_table.h"

#include <string>
#include <string_view>

namespace vex {

// Every message box of the program goes through these wrappers, which transliterate the
// texts while that mode is on.
class Dialogs {
public:
  Dialogs(UiPort& ui, const Transliteration& translit) : m_ui(ui), m_translit(translit) {}

  // A question with the confirmation icon; returns the answer code of the pressed button.
  int AskDlg(std::string_view text, ButtonSet buttons) const;
  // A message with the icon of kind 0 (information), 254 (warning) or 255 (error); any
  // other kind shows nothing.
  void InfoBox(std::string_view text, int kind) const;
  // A one-line input box; the typed text (never transliterated), or the default when
  // cancelled.
  std::string AskInput(std::string_view caption, std::string_view prompt,
                       std::string_view defaultText) const;

private:
  UiPort& m_ui;
  const Transliteration& m_translit;
};

} // namespace vex
