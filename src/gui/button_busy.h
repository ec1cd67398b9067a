#pragma once

#include <QPushButton>
#include <QPointer>

namespace vex {

// Disables a button while the work it started runs.
class ButtonBusy {
public:
  explicit ButtonBusy(QPushButton* button) : m_button(button) {
    if (m_button) m_button->setEnabled(false);
  }
  ~ButtonBusy() {
    if (m_button) m_button->setEnabled(true);
  }
  ButtonBusy(const ButtonBusy&) = delete;
  ButtonBusy& operator=(const ButtonBusy&) = delete;

private:
  QPointer<QPushButton> m_button;
};

} // namespace vex
