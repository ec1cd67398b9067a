/*
 * Wraps the UI port's question, message and input boxes. AskDlg and InfoBox mask credentials in
 * the text first. Every text shown then passes through Translit, which changes it only while the
 * transliteration mode is on.
 */
#include "translit/dialogs.h"

#include "core/secret_mask.h"

namespace vex {

// Message texts show addresses without their passwords, as the log does.
int Dialogs::AskDlg(std::string_view text, ButtonSet buttons) const {
  return m_ui.ask(m_translit.Translit(maskCredentials(text)), buttons);
}

void Dialogs::InfoBox(std::string_view raw, int kind) const {
  const std::string text = maskCredentials(raw);
  switch (kind) {
  case 0: m_ui.info(m_translit.Translit(text), InfoKind::Information); break;
  // Kinds 254 and 255 pick the warning and error icons; a kind such as 1 or 3 reaches default and
  // shows nothing.
  case 254: m_ui.info(m_translit.Translit(text), InfoKind::Warning); break;
  case 255: m_ui.info(m_translit.Translit(text), InfoKind::Error); break;
  default: break;
  }
}

std::string Dialogs::AskInput(std::string_view caption, std::string_view prompt,
                              std::string_view defaultText) const {
  return m_ui.input(m_translit.Translit(caption), m_translit.Translit(prompt),
                    m_translit.Translit(defaultText));
}

} // namespace vex
