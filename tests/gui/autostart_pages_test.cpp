#include "gui/autostart_pages.h"
#include "platform/paths.h"

#include "window_harness.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QtTest>

using namespace vex;
using test::Harness;

class AutostartPagesTest : public QObject {
  Q_OBJECT

private slots:
  void typeShowsItsSwitch();
  void applyWritesTheEntryAndNoAutostartRemovesIt();
  void integrationButtons();
};

namespace {

void chooseType(Harness& h, int type) { h.window->findChild<QButtonGroup*>("artyp_buttons")->button(type)->click(); }

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void AutostartPagesTest::typeShowsItsSwitch() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  QCOMPARE(s.text("aredit"), std::string(""));
  h.window->jumpToPage(AutostartPages::AutostartPage);
  QCOMPARE(s.text("aredit"), std::string("-autohttp"));
  chooseType(h, 2);
  QCOMPARE(s.text("aredit"), std::string("-time"));
  chooseType(h, 4);
  QCOMPARE(s.text("aredit"), std::string(""));
  QVERIFY(h.window->findChild<QWidget*>("aredit")->isEnabled());
}

void AutostartPagesTest::applyWritesTheEntryAndNoAutostartRemovesIt() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString folder = dir.path() + "/autostart/";
  h.window->autostart().setAutostartFolder(folder.toStdString());
  h.engine->settings.setText("servname", "vexbase-test");
  chooseType(h, 3);
  h.window->findChild<QPushButton*>("Button4")->click();
  const QString entry = readAll(folder + "vexbase-test.desktop");
  QVERIFY2(entry.contains(QString::fromStdString("Exec=\"" + platform::programFile() + "\" -tray\n")), qPrintable(entry));

  chooseType(h, 5);
  h.window->findChild<QPushButton*>("Button4")->click();
  QVERIFY(!QFile::exists(folder + "vexbase-test.desktop"));
  QVERIFY(h.window->findChild<QPushButton*>("Button4")->isEnabled());
}

void AutostartPagesTest::integrationButtons() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString av = dir.path() + "/drweb/";
  QDir().mkpath(av);
  QFile updater(av + "drwebupw.exe");
  QVERIFY(updater.open(QIODevice::WriteOnly));
  updater.write("updater");
  updater.close();
  h.engine->settings.setText("avpath", av.toStdString());
  h.window->findChild<QPushButton*>("integ")->click();
  QCOMPARE(h.messages, QStringList{"Программа интегрирована."});
  QCOMPARE(readAll(av + "drwebupw.vexbase"), QString("updater"));
  h.window->findChild<QPushButton*>("deinteg")->click();
  QCOMPARE(h.messages.last(), QString("Обновление восстановлено."));
  QCOMPARE(readAll(av + "drwebupw.exe"), QString("updater"));
}

QTEST_MAIN(AutostartPagesTest)
#include "autostart_pages_test.moc"
