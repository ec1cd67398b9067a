#include "update/transfer_progress.h"

#include <cstdio>
#include <string>

namespace vex {
namespace {

// The status bar gets the running count ten times a second at most, besides the final
// one; a big file on a fast link must not flood the window.
constexpr auto ProgressInterval = std::chrono::milliseconds(100);

std::string receivedText(std::int64_t received, std::int64_t expected) {
  char text[128];
  std::snprintf(text, sizeof text, "Получено %lld из %lld байт (%3.1f%%)", static_cast<long long>(received),
                static_cast<long long>(expected), static_cast<double>(received) * 100.0 / static_cast<double>(expected));
  return text;
}

} // namespace

TransferProgress::~TransferProgress() {
  if (m_barShown) m_ui.progressEnd();
}

void TransferProgress::bodyBegins(std::int64_t expected) {
  const bool oneFile = m_shown == Shown::OneFile;
  if (oneFile) {
    m_received = 0;
    m_lastShown = -1;
  }
  m_expected = oneFile ? expected : m_expected + expected;
  m_barShown = true;
  m_shownAt = Clock::now();
  // The bar's end moves out as further transfers announce their sizes.
  m_ui.progressBegin(m_expected);
  if (oneFile)
    m_ui.status(0, "Получение файла размером " + std::to_string(expected) + " байт");
  else if (m_received > 0)
    m_ui.progress(m_received);
}

void TransferProgress::received(std::int64_t bytes) {
  m_received += bytes;
  show(false);
}

void TransferProgress::fileDone() {
  show(true);
  if (m_shown == Shown::Together) return;
  m_barShown = false;
  m_ui.progressEnd();
  m_ui.status(0, "Файл получен");
}

void TransferProgress::withdraw(std::int64_t expected, std::int64_t received) {
  if (m_shown == Shown::OneFile) return; // the next attempt starts its own count
  m_expected -= expected;
  m_received -= received;
  if (m_barShown) m_ui.progressBegin(m_expected);
}

void TransferProgress::show(bool final) {
  const auto now = Clock::now();
  if (m_received == m_lastShown || (!final && now - m_shownAt < ProgressInterval)) return;
  m_lastShown = m_received;
  m_shownAt = now;
  m_ui.progress(m_received);
  if (m_expected > 0) m_ui.status(1, receivedText(m_received, m_expected));
}

} // namespace vex
