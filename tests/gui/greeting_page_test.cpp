#include "app/greeter.h"
#include "gui/greeting_page.h"

#include "window_harness.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace vex;
using test::Harness;

class GreetingPageTest : public QObject {
  Q_OBJECT

private slots:
  void anecdoteNeedsItsFile();
  void testButtonShowsTheGreeting();
  void optionsNeedTheirDataFiles();
};

namespace {

void writeProgramFile(const Harness& h, const char* name, const QByteArray& content) {
  QFile file(QString::fromStdString(h.folders.programDir) + name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

} // namespace

void GreetingPageTest::anecdoteNeedsItsFile() {
  QTemporaryDir dir;
  {
    Harness h(dir);
    h.engine->settings.setChecked("allowanecs", true);
    QVERIFY(h.window->findChild<QPushButton*>("Button20")->isEnabled());
    h.window->findChild<QPushButton*>("anecd")->click();
    QCOMPARE(h.messages, QStringList{"Модуль в данный момент не доступен. Перезапустите программу."});
    QVERIFY(!h.app->greeter().anecdote());
    writeProgramFile(h, "anecs.dat", "[config]\ncount=1\n[data]\n0=Единственный\n");
  }
  // The file counts from the next start.
  Harness h(dir);
  QVERIFY(!h.window->findChild<QPushButton*>("Button20")->isEnabled());
  h.engine->settings.setChecked("allowanecs", true);
  h.window->findChild<QPushButton*>("anecd")->click();
  QCOMPARE(h.messages, QStringList{"Единственный"});
  QCOMPARE(h.app->greeter().anecdote(), std::optional<std::string>("Единственный"));
}

void GreetingPageTest::testButtonShowsTheGreeting() {
  QTemporaryDir dir;
  Harness h(dir);
  h.window->findChild<QPushButton*>("Button37")->click();
  QCOMPARE(h.messages.size(), 1);
  QVERIFY2(h.messages[0].contains(" Приступим к делу!"), qPrintable(h.messages[0]));
  QVERIFY(h.messages[0].contains("На часах "));
}

// Each option can be ticked only while its data file is beside the program, as found at start.
void GreetingPageTest::optionsNeedTheirDataFiles() {
  const std::pair<const char*, const char*> options[] = {{"allowanecs", "anecs.dat"},
                                                         {"holiday", "russian.cdt"},
                                                         {"holidaysob", "dates.edt"},
                                                         {"holidaybir", "birthdays.edt"},
                                                         {"holidayim", "saints.edt"}};
  for (const auto& [present, presentFile] : options) {
    QTemporaryDir dir;
    Harness h(dir, {}, {}, [&, file = presentFile](Engine& engine) {
      QFile data(QString::fromStdString(engine.folders().programDir) + file);
      QVERIFY(data.open(QIODevice::WriteOnly));
    });
    for (const auto& [option, file] : options) {
      auto* box = h.window->findChild<QCheckBox*>(option);
      QVERIFY(box);
      QVERIFY2(box->isEnabled() == (std::string(option) == present), option);
    }
    // The rest of the window's rules never wake an option up.
    h.engine->settings.setChecked("allowanecs", !h.engine->settings.checked("allowanecs"));
    QCOMPARE(h.window->findChild<QCheckBox*>("holidayim")->isEnabled(), std::string(present) == "holidayim");
  }
}

QTEST_MAIN(GreetingPageTest)
#include "greeting_page_test.moc"
