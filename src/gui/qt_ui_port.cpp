/*
 * Carries the engine's user-interface calls into Qt from any thread. Reports such as log lines,
 * status and progress are posted queued to the port and re-emitted there as signals, so the caller
 * never waits. Questions, messages and text input run on the port's thread and block the caller
 * until answered. After dismissQuestions(), open dialogs are rejected and later calls return
 * defaults without showing anything.
 */
#include "gui/qt_ui_port.h"

#include "core/build_info.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

#include <type_traits>
#include <utility>

namespace vex {

namespace {

QString fromUtf8(const std::string& s) { return QString::fromStdString(s); }

struct ButtonMap {
  vex::Button button;
  QMessageBox::StandardButton qt;
};
// The order is Ok, Cancel, Ignore, Yes, No; escapeButton() falls back to the first entry present
// in this order.
constexpr ButtonMap Buttons[] = {
    {vex::Button::Ok, QMessageBox::Ok},         {vex::Button::Cancel, QMessageBox::Cancel},
    {vex::Button::Ignore, QMessageBox::Ignore}, {vex::Button::Yes, QMessageBox::Yes},
    {vex::Button::No, QMessageBox::No},
};

// What Escape or the close button means: the most cautious button on offer.
vex::Button escapeButton(vex::ButtonSet set) {
  // For example, {Ok, Cancel} gives Cancel, {Yes, No} gives No, {Ok, Yes} gives Ok through the
  // table, and an empty set reaches the final Ok.
  for (vex::Button b : {vex::Button::Cancel, vex::Button::No, vex::Button::Ignore})
    if (set.has(b))
      return b;
  for (const ButtonMap& m : Buttons)
    if (set.has(m.button))
      return m.button;
  return vex::Button::Ok;
}

// Always queued, even from the GUI thread: log() may run under the event log's lock, and
// the window's slot must not run (and maybe log again) from inside it.
template <typename F> void post(QObject* target, F&& f) {
  QMetaObject::invokeMethod(target, std::forward<F>(f), Qt::QueuedConnection);
}

// Runs f on the target's thread and waits for it. Directly when already there: a blocking
// queued call to one's own thread would deadlock.
template <typename F> auto runOn(QObject* target, F&& f) {
  using Result = std::invoke_result_t<F&>;
  if (QThread::currentThread() == target->thread())
    return f();
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(target, f, Qt::BlockingQueuedConnection);
  } else {
    // Result must be default-constructible. Capturing it by reference works because the blocking
    // call returns only after f has run.
    Result result{};
    QMetaObject::invokeMethod(
        target, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

} // namespace

QtUiPort::QtUiPort(QObject* parent) : QObject(parent) {}

void QtUiPort::setDialogParent(QWidget* parent) { m_dialogParent = parent; }

void QtUiPort::setDialogHook(std::function<void(QDialog*)> hook) { m_dialogHook = std::move(hook); }

void QtUiPort::log(const std::string& text, vex::LogKind kind, vex::LogLevel level) {
  // The text is converted before queuing and the lambda holds its own copy, so the caller's string
  // may already be gone when the signal fires.
  post(this, [this, t = fromUtf8(text), kind, level] { emit logLine(t, kind, level); });
}

void QtUiPort::status(int panel, const std::string& text) {
  post(this, [this, panel, t = fromUtf8(text)] { emit statusChanged(panel, t); });
}

void QtUiPort::progressBegin(std::int64_t max) {
  post(this, [this, max] { emit progressStarted(max); });
}

void QtUiPort::progress(std::int64_t position) {
  post(this, [this, position] { emit progressMoved(position); });
}

void QtUiPort::progressEnd() {
  post(this, [this] { emit progressFinished(); });
}

void QtUiPort::notify(const std::string& text) {
  post(this, [this, t = fromUtf8(text)] { emit notified(t); });
}

void QtUiPort::speak(const std::string& text) {
  post(this, [this, t = fromUtf8(text)] { emit spoken(t); });
}

int QtUiPort::ask(const std::string& text, vex::ButtonSet buttons) {
  // Capturing by reference is enough here because runOn waits for the call to finish.
  return runOn(this, [&] { return askNow(fromUtf8(text), buttons); });
}

void QtUiPort::info(const std::string& text, vex::InfoKind kind) {
  runOn(this, [&] { infoNow(fromUtf8(text), kind); });
}

std::string QtUiPort::input(const std::string& caption, const std::string& prompt,
                            const std::string& defaultText) {
  return runOn(this, [&] {
           return inputNow(fromUtf8(caption), fromUtf8(prompt), fromUtf8(defaultText));
         })
      .toStdString();
}

void QtUiPort::dismissQuestions() {
  // The flag stays set: every later ask, info or input call returns at once with its default.
  m_dismissed = true;
  runOn(this, [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
        dialog->reject();
  });
}

int QtUiPort::askNow(const QString& text, vex::ButtonSet buttons) {
  // An empty button set is treated as Ok alone, so the box always has a button.
  if (buttons.bits == 0)
    buttons = {static_cast<unsigned>(vex::Button::Ok)};
  if (m_dismissed)
    return vex::answerCode(escapeButton(buttons));
  QMessageBox::StandardButtons offered;
  for (const ButtonMap& m : Buttons)
    if (buttons.has(m.button))
      offered |= m.qt;

  QMessageBox box(QMessageBox::Question, QString::fromUtf8(vex::build::MessageCaption), text,
                  offered, m_dialogParent);
  const vex::Button onEscape = escapeButton(buttons);
  for (const ButtonMap& m : Buttons)
    if (m.button == onEscape)
      box.setEscapeButton(m.qt);

  const int result = runModal(box);
  // A click tells the button; a dialog finished by done() carries it as the result.
  const QMessageBox::StandardButton pressed =
      box.clickedButton() ? box.standardButton(box.clickedButton())
                          : static_cast<QMessageBox::StandardButton>(result);
  for (const ButtonMap& m : Buttons)
    if (m.qt == pressed && buttons.has(m.button))
      return vex::answerCode(m.button);
  return vex::answerCode(onEscape);
}

void QtUiPort::infoNow(const QString& text, vex::InfoKind kind) {
  if (m_dismissed)
    return;
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == vex::InfoKind::Warning)
    icon = QMessageBox::Warning;
  else if (kind == vex::InfoKind::Error)
    icon = QMessageBox::Critical;
  QMessageBox box(icon, QString::fromUtf8(vex::build::MessageCaption), text, QMessageBox::Ok,
                  m_dialogParent);
  runModal(box);
}

QString QtUiPort::inputNow(const QString& caption, const QString& prompt,
                           const QString& defaultText) {
  if (m_dismissed)
    return defaultText;
  QInputDialog dialog(m_dialogParent);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(defaultText);
  // Cancelling the input dialog returns the default text, the same as when questions are
  // dismissed.
  return runModal(dialog) == QDialog::Accepted ? dialog.textValue() : defaultText;
}

int QtUiPort::runModal(QDialog& dialog) {
  // The hook may finish the dialog before it is shown; exec() would then wait forever.
  bool finished = false;
  // Connected before the hook runs, so a dialog the hook finishes at once is seen and result()
  // gives what done() stored.
  const QMetaObject::Connection watch =
      connect(&dialog, &QDialog::finished, &dialog, [&finished] { finished = true; });
  if (m_dialogHook)
    m_dialogHook(&dialog);
  const int result = finished ? dialog.result() : dialog.exec();
  // Disconnects so the lambda, which refers to the local flag, never runs after this call returns.
  disconnect(watch);
  return result;
}

} // namespace vex
