/*
 * Tests QtUiPort, which turns calls from any thread into Qt signals and modal dialogs on the GUI
 * thread. Report calls such as log, status and progress arrive as queued signals in call order,
 * even when made on the GUI thread; ask, info and input show a QMessageBox or QInputDialog and
 * block the caller until it closes. The dialog hook gets each dialog before it is shown, so a test
 * can inspect it and answer it with a timer once its modal loop runs. Worker threads are joined
 * only after QTRY_ macros have spun the event loop that serves their dialogs.
 */
#include "gui/qt_ui_port.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <thread>

using vex::QtUiPort;

using vex::Button;

namespace {

// Presses a button of the box once its modal loop is running.
std::function<void(QDialog*)> pressLater(QMessageBox::StandardButton which) {
  // The hook runs before the box's modal loop starts, so the click is put off by a zero timer with
  // the box as context; the timer is dropped if the box is destroyed first.
  return [which](QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box);
    QTimer::singleShot(0, box, [box, which] { box->button(which)->click(); });
  };
}

std::function<void(QDialog*)> escapeLater() {
  return [](QDialog* dialog) {
    // Sends Escape in the same deferred way, so the dialog's own escape handling picks the answer.
    QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
  };
}

} // namespace

class QtUiPortTest : public QObject {
  Q_OBJECT

private slots:
  void reportsArriveInOrderOnGuiThread();
  void reportsFromGuiThreadAreQueued();
  void askFromWorkerBlocksUntilAnswered_data();
  void askFromWorkerBlocksUntilAnswered();
  void askEscape_data();
  void askEscape();
  void askFromGuiThread();
  void askAnsweredByDone();
  void infoIconAndCaption_data();
  void infoIconAndCaption();
  void infoFromWorker();
  void inputReturnsTypedText();
  void inputCancelledReturnsDefault();
  void inputFromWorker();
  void dialogsUseTheParent();
  void dismissedQuestionsTakeTheCautiousAnswer();
};

void QtUiPortTest::reportsArriveInOrderOnGuiThread() {
  QtUiPort port;
  QStringList events;
  bool allOnGui = true;
  QThread* gui = QThread::currentThread();
  auto record = [&](const QString& e) {
    allOnGui = allOnGui && QThread::currentThread() == gui;
    events << e;
  };
  connect(&port, &QtUiPort::logLine, [&](const QString& t, int k, int l) {
    record(QStringLiteral("log %1 %2 %3").arg(t).arg(k).arg(l));
  });
  connect(&port, &QtUiPort::statusChanged,
          [&](int p, const QString& t) { record(QStringLiteral("status %1 %2").arg(p).arg(t)); });
  connect(&port, &QtUiPort::progressStarted,
          [&](qint64 m) { record(QStringLiteral("begin %1").arg(m)); });
  connect(&port, &QtUiPort::progressMoved,
          [&](qint64 p) { record(QStringLiteral("at %1").arg(p)); });
  connect(&port, &QtUiPort::progressFinished, [&] { record(QStringLiteral("end")); });
  connect(&port, &QtUiPort::notified, [&](const QString& t) { record("notify " + t); });
  connect(&port, &QtUiPort::spoken, [&](const QString& t) { record("speak " + t); });

  // Every call is made from a worker; record checks the thread of each slot, so a single delivery
  // off the GUI thread clears allOnGui.
  std::thread worker([&] {
    port.log("first", vex::kind::Event, 1);
    port.status(2, "Загрузка");
    // 5000000000 does not fit in 32 bits, so the begin event checks that the maximum travels as a
    // full qint64.
    port.progressBegin(5000000000LL);
    for (int i = 0; i < 50; ++i)
      port.progress(i);
    port.progressEnd();
    port.notify("done");
    port.speak("ready");
    port.log("last", vex::kind::Error, 4);
  });
  worker.join();

  // 57 is one log, one status, one begin, 50 moves, one end, one notify, one speak and the last
  // log: 3 + 50 + 4.
  QTRY_COMPARE(events.size(), 57);
  QCOMPARE(events[0], QStringLiteral("log first 1 1"));
  QCOMPARE(events[1], QString::fromUtf8("status 2 Загрузка"));
  QCOMPARE(events[2], QStringLiteral("begin 5000000000"));
  for (int i = 0; i < 50; ++i)
    QCOMPARE(events[3 + i], QStringLiteral("at %1").arg(i));
  QCOMPARE(events[53], QStringLiteral("end"));
  QCOMPARE(events[54], QStringLiteral("notify done"));
  QCOMPARE(events[55], QStringLiteral("speak ready"));
  QCOMPARE(events[56], QStringLiteral("log last 255 4"));
  QVERIFY(allOnGui);
}

void QtUiPortTest::reportsFromGuiThreadAreQueued() {
  QtUiPort port;
  QStringList lines;
  connect(&port, &QtUiPort::logLine, [&](const QString& t, int, int) { lines << t; });
  port.log("a", vex::kind::Event, 0);
  port.log("b", vex::kind::Event, 0);
  QVERIFY(lines.isEmpty()); // never inside the caller
  QTRY_COMPARE(lines, QStringList({"a", "b"}));
}

void QtUiPortTest::askFromWorkerBlocksUntilAnswered_data() {
  QTest::addColumn<int>("pressed");
  QTest::addColumn<int>("expected");
  QTest::newRow("yes") << int(QMessageBox::Yes) << vex::answer::Yes;
  QTest::newRow("ignore") << int(QMessageBox::Ignore) << vex::answer::Ignore;
}

void QtUiPortTest::askFromWorkerBlocksUntilAnswered() {
  QFETCH(int, pressed);
  QFETCH(int, expected);
  QtUiPort port;
  std::atomic<bool> returned{false};
  std::atomic<int> answer{0};
  bool shownWhileBlocked = false;
  bool shownOnGui = false;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  port.setDialogHook([&](QDialog* dialog) {
    // Answer first, so a failed check below cannot leave the worker waiting.
    pressLater(static_cast<QMessageBox::StandardButton>(pressed))(dialog);
    // returned is still false here while the worker is blocked inside ask with the box up.
    shownWhileBlocked = !returned;
    shownOnGui = QThread::currentThread() == qApp->thread();
    auto* box = qobject_cast<QMessageBox*>(dialog);
    caption = box->windowTitle();
    icon = box->icon();
    QCOMPARE(box->text(), QString::fromUtf8("Продолжить?"));
    QVERIFY(box->button(QMessageBox::Yes));
    QVERIFY(box->button(QMessageBox::Ignore));
    QVERIFY(!box->button(QMessageBox::No));
  });

  std::thread worker([&] {
    // Only Yes and Ignore are offered, and the hook checks that No is absent from the box.
    answer = port.ask("Продолжить?", Button::Yes | Button::Ignore);
    returned = true;
  });
  // QTRY_VERIFY spins the GUI event loop, which is where the worker's question is shown and
  // answered; joining first would block for good.
  QTRY_VERIFY(returned);
  worker.join();

  QCOMPARE(answer.load(), expected);
  QVERIFY(shownWhileBlocked);
  QVERIFY(shownOnGui);
  QCOMPARE(caption, QStringLiteral("Vexbase"));
  QCOMPARE(icon, QMessageBox::Question);
}

void QtUiPortTest::askEscape_data() {
  QTest::addColumn<unsigned>("buttons");
  QTest::addColumn<int>("expected");
  // Escape gives Cancel when Cancel is offered, No for Yes and No, and Ignore for Yes and Ignore;
  // the third row adds Cancel's bits to the Yes and No set.
  QTest::newRow("ok cancel") << (Button::Ok | Button::Cancel).bits << vex::answer::Cancel;
  QTest::newRow("yes no") << (Button::Yes | Button::No).bits << vex::answer::No;
  QTest::newRow("yes no cancel")
      << ((Button::Yes | Button::No).bits | unsigned(Button::Cancel)) << vex::answer::Cancel;
  QTest::newRow("yes ignore") << (Button::Yes | Button::Ignore).bits << vex::answer::Ignore;
}

void QtUiPortTest::askEscape() {
  QFETCH(unsigned, buttons);
  QFETCH(int, expected);
  QtUiPort port;
  port.setDialogHook(escapeLater());
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = port.ask("Escape?", vex::ButtonSet{buttons}); });
  // 0 marks a question not yet answered, so every expected answer must differ from it.
  QTRY_VERIFY(answer != 0);
  worker.join();
  QCOMPARE(answer.load(), expected);
}

void QtUiPortTest::askFromGuiThread() {
  QtUiPort port;
  port.setDialogHook(pressLater(QMessageBox::No));
  // On the GUI thread ask runs the box itself, and the hook's deferred click ends its modal loop.
  QCOMPARE(port.ask("Here?", Button::Yes | Button::No), vex::answer::No);
  port.setDialogHook(pressLater(QMessageBox::Ok));
  QCOMPARE(port.ask("Here?", Button::Ok | Button::Cancel), vex::answer::Ok);
}

void QtUiPortTest::askAnsweredByDone() {
  QtUiPort port;
  // Finished before it is shown: must not wait for a user.
  port.setDialogHook([](QDialog* dialog) { dialog->done(QMessageBox::Yes); });
  QCOMPARE(port.ask("Now?", Button::Yes | Button::No), vex::answer::Yes);
  // A rejected box offering Yes and No counts as No.
  port.setDialogHook([](QDialog* dialog) { dialog->done(QDialog::Rejected); });
  QCOMPARE(port.ask("Now?", Button::Yes | Button::No), vex::answer::No);
}

void QtUiPortTest::infoIconAndCaption_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("icon");
  // Each info kind maps to its own icon, with Error shown as Critical.
  QTest::newRow("information") << int(vex::InfoKind::Information)
                               << int(QMessageBox::Information);
  QTest::newRow("warning") << int(vex::InfoKind::Warning) << int(QMessageBox::Warning);
  QTest::newRow("error") << int(vex::InfoKind::Error) << int(QMessageBox::Critical);
}

void QtUiPortTest::infoIconAndCaption() {
  QFETCH(int, kind);
  QFETCH(int, icon);
  QtUiPort port;
  int shown = 0;
  port.setDialogHook([&](QDialog* dialog) {
    ++shown;
    pressLater(QMessageBox::Ok)(dialog);
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->windowTitle(), QStringLiteral("Vexbase"));
    QCOMPARE(box->text(), QStringLiteral("Bases are up to date"));
    // Info offers just the one Ok button.
    QCOMPARE(box->buttons().size(), 1);
    QVERIFY(box->button(QMessageBox::Ok));
  });
  port.info("Bases are up to date", static_cast<vex::InfoKind>(kind));
  QCOMPARE(shown, 1);
}

void QtUiPortTest::infoFromWorker() {
  QtUiPort port;
  std::atomic<bool> returned{false};
  bool shownWhileBlocked = false;
  port.setDialogHook([&](QDialog* dialog) {
    // The flag shows the worker was still blocked in info when the box came up.
    shownWhileBlocked = !returned;
    pressLater(QMessageBox::Ok)(dialog);
  });
  std::thread worker([&] {
    port.info("Disk full", vex::InfoKind::Error);
    returned = true;
  });
  QTRY_VERIFY(returned);
  worker.join();
  QVERIFY(shownWhileBlocked);
}

// When the program is told to end: the open question closes with its cautious answer and
// later ones get it without a box, so no worker waits for a user who will not come.
void QtUiPortTest::dismissedQuestionsTakeTheCautiousAnswer() {
  QtUiPort port;
  int shown = 0;
  port.setDialogHook([&](QDialog*) {
    // Only the first box triggers dismissQuestions, deferred so that it runs while that box is
    // open.
    if (++shown == 1) QTimer::singleShot(0, &port, [&port] { port.dismissQuestions(); });
  });
  std::atomic<int> first{0};
  std::thread worker([&] { first = port.ask("Restore the old files?", Button::Yes | Button::No); });
  QTRY_VERIFY(first != 0);
  worker.join();
  QCOMPARE(first.load(), vex::answer::No);
  // The later calls show no box: ask returns Cancel for Ok and Cancel, input returns its default
  // and info shows nothing, so the hook count stays 1.
  QCOMPARE(port.ask("Exit anyway?", Button::Ok | Button::Cancel), vex::answer::Cancel);
  QCOMPARE(port.input("Name", "Name:", "default"), std::string("default"));
  port.info("Disk full", vex::InfoKind::Error);
  QCOMPARE(shown, 1);
}

void QtUiPortTest::inputReturnsTypedText() {
  QtUiPort port;
  port.setDialogHook([](QDialog* dialog) {
    auto* input = qobject_cast<QInputDialog*>(dialog);
    QVERIFY(input);
    // The text is replaced and accepted only after the checks below have seen the prefilled
    // default proxy:3128.
    QTimer::singleShot(0, input, [input] {
      input->setTextValue(QString::fromUtf8("прокси:8080"));
      input->accept();
    });
    QCOMPARE(input->windowTitle(), QStringLiteral("Proxy"));
    QCOMPARE(input->labelText(), QStringLiteral("Address:"));
    QCOMPARE(input->textValue(), QStringLiteral("proxy:3128"));
    QCOMPARE(input->inputMode(), QInputDialog::TextInput);
  });
  // Cyrillic text set in the dialog comes back unchanged in the std::string.
  QCOMPARE(port.input("Proxy", "Address:", "proxy:3128"), std::string("прокси:8080"));
}

void QtUiPortTest::inputCancelledReturnsDefault() {
  QtUiPort port;
  port.setDialogHook([](QDialog* dialog) {
    auto* input = qobject_cast<QInputDialog*>(dialog);
    QTimer::singleShot(0, input, [input] {
      // Text typed before reject is thrown away; the caller gets back the default it passed.
      input->setTextValue("typed then cancelled");
      input->reject();
    });
  });
  QCOMPARE(port.input("Proxy", "Address:", "proxy:3128"), std::string("proxy:3128"));

  port.setDialogHook(escapeLater());
  QCOMPARE(port.input("Proxy", "Address:", "default"), std::string("default"));
}

void QtUiPortTest::inputFromWorker() {
  QtUiPort port;
  port.setDialogHook([](QDialog* dialog) {
    auto* input = qobject_cast<QInputDialog*>(dialog);
    // Answered inside the hook, before the dialog is ever shown, so the worker's input returns
    // without any user step.
    input->setTextValue("from worker");
    input->done(QDialog::Accepted);
  });
  std::string result;
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    result = port.input("Name", "Your name:", "anonymous");
    returned = true;
  });
  QTRY_VERIFY(returned);
  worker.join();
  QCOMPARE(result, std::string("from worker"));
}

void QtUiPortTest::dialogsUseTheParent() {
  QWidget window;
  QtUiPort port;
  QList<QWidget*> parents;
  port.setDialogHook([&](QDialog* dialog) {
    parents << dialog->parentWidget();
    dialog->done(QDialog::Rejected);
  });
  // Before setDialogParent a box has no parent; afterwards info, ask and input all use the given
  // widget, four hook calls in all.
  port.info("no parent yet", vex::InfoKind::Information);
  port.setDialogParent(&window);
  port.info("with parent", vex::InfoKind::Information);
  port.ask("with parent?", Button::Yes | Button::No);
  port.input("Caption", "Prompt", "");
  QCOMPARE(parents, QList<QWidget*>({nullptr, &window, &window, &window}));
}

QTEST_MAIN(QtUiPortTest)
#include "qt_ui_port_test.moc"
