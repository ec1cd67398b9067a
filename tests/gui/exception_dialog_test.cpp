#include "gui/exception_dialog.h"

#include "translit/dialogs.h"
#include "translit/translit_table.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <stdexcept>
#include <string>
#include <vector>

using vex::VexApplication;

namespace {

// Records the questions and gives the scripted answer.
class RecordingUi : public vex::UiPort {
public:
  int answer = vex::answer::Cancel;
  std::vector<std::string> questions;
  std::vector<unsigned> buttons;

  void log(const std::string&, vex::LogKind, vex::LogLevel) override {}
  void status(int, const std::string&) override {}
  void progressBegin(std::int64_t) override {}
  void progress(std::int64_t) override {}
  void progressEnd() override {}
  int ask(const std::string& text, vex::ButtonSet set) override {
    questions.push_back(text);
    buttons.push_back(set.bits);
    return answer;
  }
  void info(const std::string&, vex::InfoKind) override {}
  std::string input(const std::string&, const std::string&,
                    const std::string& defaultText) override {
    return defaultText;
  }
  void notify(const std::string&) override {}
  void speak(const std::string&) override {}
};

// Throws from its event handler whatever it is told to.
class Thrower : public QObject {
public:
  std::function<void()> action;

protected:
  void customEvent(QEvent*) override { action(); }
};

class MainWindow : public QWidget {
public:
  bool closed = false;

protected:
  void closeEvent(QCloseEvent* event) override {
    closed = true;
    QWidget::closeEvent(event);
  }
};

struct UnrelatedType {};

void postThrow(Thrower& thrower) {
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
}

// Runs the application's event loop, ending it with 99 should nothing else end it.
int runLoop() {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(5000);
  return QCoreApplication::exec();
}

std::string question(const std::string& description) {
  return "Произошла ошибка в программе. Описание ошибки: \r\n" + description +
         "\r\nРекомендуется завершить программу. Выйти сейчас?";
}

} // namespace

class ExceptionDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void questionTextFromEventHandler();
  void questionTextFromQueuedSlot();
  void anyOtherExceptionIsReported();
  void cancelCarriesOn();
  void okEndsTheLoopWithoutClosing();
  void okBeforeTheLoopEndsItOnStart();
  void withoutDialogsQuits();

private:
  VexApplication* app() { return static_cast<VexApplication*>(QCoreApplication::instance()); }

  RecordingUi m_ui;
  vex::Transliteration m_translit;
  vex::Dialogs m_dialogs{m_ui, m_translit};
};

void ExceptionDialogTest::init() {
  m_ui = RecordingUi();
  app()->setDialogs(&m_dialogs);
  app()->setMainWindow(nullptr);
}

void ExceptionDialogTest::cleanup() {
  app()->setDialogs(nullptr);
  app()->setMainWindow(nullptr);
}

void ExceptionDialogTest::questionTextFromEventHandler() {
  Thrower thrower;
  thrower.action = [] { throw std::runtime_error("Сбой чтения\r\nфайла drwtoday.vdb"); };
  postThrow(thrower);
  QTRY_COMPARE(m_ui.questions.size(), std::size_t(1));
  QCOMPARE(m_ui.questions[0], question("Сбой чтения файла drwtoday.vdb"));
  QCOMPARE(m_ui.buttons[0], (vex::Button::Ok | vex::Button::Cancel).bits);
}

void ExceptionDialogTest::questionTextFromQueuedSlot() {
  QObject receiver;
  QMetaObject::invokeMethod(
      &receiver, [] { throw std::logic_error("slot failed"); }, Qt::QueuedConnection);
  QTRY_COMPARE(m_ui.questions.size(), std::size_t(1));
  QCOMPARE(m_ui.questions[0], question("slot failed"));
}

void ExceptionDialogTest::anyOtherExceptionIsReported() {
  Thrower thrower;
  thrower.action = [] { throw UnrelatedType{}; };
  postThrow(thrower);
  QTRY_COMPARE(m_ui.questions.size(), std::size_t(1));
  QCOMPARE(m_ui.questions[0], question("Неизвестная ошибка."));
}

void ExceptionDialogTest::cancelCarriesOn() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QWidget other;
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));
  other.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &other);
  app()->setMainWindow(&window);
  m_ui.answer = vex::answer::Cancel;

  Thrower thrower;
  thrower.action = [] { throw std::runtime_error("cancel me"); };
  postThrow(thrower);
  bool later = false;
  QTimer::singleShot(0, [&later] {
    later = true;
    QCoreApplication::exit(7);
  });
  QCOMPARE(runLoop(), 7);
  QCOMPARE(m_ui.questions.size(), std::size_t(1));
  QVERIFY(later);
  QVERIFY(window.isVisible());
  QVERIFY(!window.closed);
  // The question came with the main window in front.
  QTRY_COMPARE(QApplication::activeWindow(), &window);
}

void ExceptionDialogTest::okEndsTheLoopWithoutClosing() {
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  app()->setMainWindow(&window);
  m_ui.answer = vex::answer::Ok;

  Thrower thrower;
  thrower.action = [] { throw std::runtime_error("quit now"); };
  QTimer::singleShot(0, [&thrower] { postThrow(thrower); });
  QCOMPARE(runLoop(), 1);
  QCOMPARE(m_ui.questions.size(), std::size_t(1));
  QCOMPARE(m_ui.questions[0], question("quit now"));
  QVERIFY(window.isVisible());
  QVERIFY(!window.closed);

  // Nothing is left over to end the next loop.
  QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
  QCOMPARE(runLoop(), 7);
}

void ExceptionDialogTest::okBeforeTheLoopEndsItOnStart() {
  m_ui.answer = vex::answer::Ok;
  app()->showExceptionDialog("during start-up");
  QCOMPARE(m_ui.questions.size(), std::size_t(1));
  QCOMPARE(m_ui.questions[0], question("during start-up"));
  QCOMPARE(runLoop(), 1);
}

void ExceptionDialogTest::withoutDialogsQuits() {
  app()->setDialogs(nullptr);
  Thrower thrower;
  thrower.action = [] { throw std::runtime_error("nobody to ask"); };
  QTimer::singleShot(0, [&thrower] { postThrow(thrower); });
  QCOMPARE(runLoop(), 1);
  QVERIFY(m_ui.questions.empty());
}

int main(int argc, char** argv) {
  VexApplication app(argc, argv);
  ExceptionDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "exception_dialog_test.moc"
