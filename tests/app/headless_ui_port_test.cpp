#include "app/headless_ui_port.h"

#include <QtTest>

#include <sstream>
#include <thread>

using vex::HeadlessUiPort;
#include <vector>

using vex::Button;

class HeadlessUiPortTest : public QObject {
  Q_OBJECT

private slots:
  void askTakesTheCautiousAnswer_data();
  void askTakesTheCautiousAnswer();
  void askPrintsQuestionButtonsAndAnswer();
  void infoPrintsKindWord_data();
  void infoPrintsKindWord();
  void logLinesGoToOut();
  void underTheJournalLinesCarryTheirPriority_data();
  void underTheJournalLinesCarryTheirPriority();
  void inputReturnsDefault();
  void notifyGoesToErrAndTheRestIsSilent();
  void linesFromThreadsStayWhole();
};

void HeadlessUiPortTest::askTakesTheCautiousAnswer_data() {
  QTest::addColumn<unsigned>("buttons");
  QTest::addColumn<int>("expected");
  QTest::newRow("yes no") << (Button::Yes | Button::No).bits << vex::answer::No;
  QTest::newRow("ok cancel") << (Button::Ok | Button::Cancel).bits << vex::answer::Cancel;
  QTest::newRow("yes ignore") << (Button::Yes | Button::Ignore).bits << vex::answer::Ignore;
  QTest::newRow("yes no cancel")
      << ((Button::Yes | Button::No).bits | unsigned(Button::Cancel)) << vex::answer::No;
  QTest::newRow("cancel ignore") << (Button::Cancel | Button::Ignore).bits
                                 << vex::answer::Cancel;
  QTest::newRow("ok only") << unsigned(Button::Ok) << vex::answer::Ok;
  QTest::newRow("yes only") << unsigned(Button::Yes) << vex::answer::Yes;
}

void HeadlessUiPortTest::askTakesTheCautiousAnswer() {
  QFETCH(unsigned, buttons);
  QFETCH(int, expected);
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  QCOMPARE(port.ask("Go on?", vex::ButtonSet{buttons}), expected);
  QVERIFY(out.str().empty());
}

void HeadlessUiPortTest::askPrintsQuestionButtonsAndAnswer() {
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  port.ask("Replace the bases?", Button::Yes | Button::No);
  QCOMPARE(err.str(), std::string("Vexbase: вопрос: Replace the bases? [Да/Нет]\n"
                                  "Vexbase: ответ: Нет\n"));
}

void HeadlessUiPortTest::infoPrintsKindWord_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("expected");
  QTest::newRow("information") << int(vex::InfoKind::Information)
                               << "Vexbase: сообщение: Done\n";
  QTest::newRow("warning") << int(vex::InfoKind::Warning) << "Vexbase: предупреждение: Done\n";
  QTest::newRow("error") << int(vex::InfoKind::Error) << "Vexbase: ошибка: Done\n";
}

void HeadlessUiPortTest::infoPrintsKindWord() {
  QFETCH(int, kind);
  QFETCH(QString, expected);
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  port.info("Done", static_cast<vex::InfoKind>(kind));
  QCOMPARE(err.str(), expected.toStdString());
  QVERIFY(out.str().empty());
}

void HeadlessUiPortTest::logLinesGoToOut() {
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  port.log("Update started", vex::kind::Event, 1);
  port.log("Ошибка связи", vex::kind::Error, 4);
  QCOMPARE(out.str(), std::string("Update started\nОшибка связи\n"));
  QVERIFY(err.str().empty());
}

void HeadlessUiPortTest::underTheJournalLinesCarryTheirPriority_data() {
  QTest::addColumn<bool>("outIsJournal");
  QTest::addColumn<QString>("out");
  QTest::newRow("standard output elsewhere") << false << "Update started\nОшибка связи\r\nпри загрузке\nПовтор\n";
  QTest::newRow("standard output too") << true << "";
}

void HeadlessUiPortTest::underTheJournalLinesCarryTheirPriority() {
  QFETCH(bool, outIsJournal);
  QFETCH(QString, out);
  std::ostringstream outStream, err;
  HeadlessUiPort port(outStream, err, {outIsJournal, true});
  port.log("Update started", vex::kind::Event, 1);
  port.log("Ошибка связи\r\nпри загрузке", vex::kind::Error, 3);
  port.log("Повтор", vex::kind::Error, 2);
  port.info("Нет баз", vex::InfoKind::Error);
  QCOMPARE(QString::fromStdString(outStream.str()), out);
  QCOMPARE(err.str(), std::string("<6>Update started\n<3>Ошибка связи\n<3>при загрузке\n<4>Повтор\n"
                                  "<3>Vexbase: ошибка: Нет баз\n"));
}

void HeadlessUiPortTest::inputReturnsDefault() {
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  QCOMPARE(port.input("Proxy", "Address:", "proxy:3128"), std::string("proxy:3128"));
  const std::string printed = err.str();
  QVERIFY(printed.find("Proxy") != std::string::npos);
  QVERIFY(printed.find("Address:") != std::string::npos);
  QVERIFY(printed.find("proxy:3128") != std::string::npos);
}

void HeadlessUiPortTest::notifyGoesToErrAndTheRestIsSilent() {
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  port.status(1, "status");
  port.progressBegin(10);
  port.progress(5);
  port.progressEnd();
  port.speak("spoken");
  QVERIFY(out.str().empty());
  QVERIFY(err.str().empty());
  port.notify("New bases installed");
  QCOMPARE(err.str(), std::string("Vexbase: New bases installed\n"));
  QVERIFY(out.str().empty());
}

void HeadlessUiPortTest::linesFromThreadsStayWhole() {
  std::ostringstream out, err;
  HeadlessUiPort port(out, err);
  const std::string line(200, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i)
        port.log(line, vex::kind::Event, 0);
    });
  for (std::thread& t : threads)
    t.join();
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string l; std::getline(lines, l); ++count)
    QCOMPARE(l, line);
  QCOMPARE(count, 1000);
}

QTEST_APPLESS_MAIN(HeadlessUiPortTest)
#include "headless_ui_port_test.moc"
