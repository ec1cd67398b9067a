/*
 * Checks the rollback page's buttons named Button26 and Button27 in a harness-built window with
 * the "xroll" setting ticked. Without a prepared store, each click gives the same message. With a
 * real RollbackStore holding one saved file, Button26 asks first and then puts the saved contents
 * back, and Button27 removes the whole store folder. init points XDG_DATA_HOME at a temporary
 * folder before every test.
 */
#include "gui/rollback_page.h"
#include "platform/paths.h"
#include "settings/date_time_text.h"

#include "window_harness.h"

#include <QPushButton>
#include <QtTest>

using namespace vex;
using test::Harness;

class RollbackPageTest : public QObject {
  Q_OBJECT

private slots:
  // m_data belongs to the test object, so every test function shares this one data folder; only
  // each test's own dir is fresh.
  void init() { qputenv("XDG_DATA_HOME", (m_data.path() + "/data").toUtf8()); }
  void withoutAStoreBothButtonsSaySo();
  void restoreAndClearAskFirst();

private:
  QTemporaryDir m_data;
};

void RollbackPageTest::withoutAStoreBothButtonsSaySo() {
  QTemporaryDir dir;
  Harness h(dir);
  h.engine->settings.setChecked("xroll", true);
  h.window->findChild<QPushButton*>("Button26")->click();
  h.window->findChild<QPushButton*>("Button27")->click();
  // One message per click, in click order; both buttons refuse the same way when nothing was
  // prepared.
  QCOMPARE(h.messages, (QStringList{"Информация для восстановления не была создана.",
                                    "Информация для восстановления не была создана."}));
}

void RollbackPageTest::restoreAndClearAskFirst() {
  QTemporaryDir dir;
  Harness h(dir);
  h.engine->settings.setChecked("xroll", true);
  const QString target = dir.path() + "/drw50001.vdb";
  QFile file(target);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("old base");
  file.close();
  const QString download = dir.path() + "/download.vdb";
  QFile fresh(download);
  QVERIFY(fresh.open(QIODevice::WriteOnly));
  fresh.write("new base");
  fresh.close();
  // The store is filled the way an update would fill it: prepare stamps it with the encoded time,
  // save is given the file name, the downloaded copy and the file it replaces, and close ends it
  // with the list of saved names.
  RollbackStore store(h.app->rollbackServices());
  QVERIFY(store.prepare(encodeDateTime(2026, 12, 12, 23, 5, 9)));
  store.save("drw50001.vdb", download.toStdString(), target.toStdString());
  store.close({"drw50001.vdb"});
  // The target now holds what the update would have written, so the restore has something to undo.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("new base");
  file.close();

  h.window->findChild<QPushButton*>("Button26")->click();
  // The question repeats the time given to prepare, read back from the store.
  QCOMPARE(h.messages, QStringList{"Действительно восстановить старые файлы?\r\nИнформация о восстановлении создана "
                                   "суббота, 12-12-2026 23:05:09."});
  // The restore went ahead after the question: the file holds the contents it had before save.
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("old base"));

  h.messages.clear();
  h.window->findChild<QPushButton*>("Button27")->click();
  QCOMPARE(h.messages.last(), QString("Информация удалена."));
  // Clearing removes the store's directory itself, not just the files inside it.
  QVERIFY(!QDir(QString::fromStdString(platform::rollbackStoreDir())).exists());
}

QTEST_MAIN(RollbackPageTest)
#include "rollback_page_test.moc"
