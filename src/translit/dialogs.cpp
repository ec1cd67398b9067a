#include "translit/dialogs.h"

namespace vex {

int Dialogs::AskDlg(std::string_view text, ButtonSet buttons) const {
  return m_ui.ask(m_translit.Translit(text), buttons);
}

void Dialogs::InfoBox(std::string_view text, int kind) const {
  switch (kind) {
  case 0: m_ui.info(m_translit.Translit(text), InfoKind::Information); break;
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
