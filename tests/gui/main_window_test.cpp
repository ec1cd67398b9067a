/*
 * Drives MainWindow through a test Harness. The harness is built from a temporary folder, optional
 * command-line arguments, optional settings-file text, and a flag saying whether a system tray
 * exists. Tests reach widgets by object name and check both the widget and the engine settings or
 * state it should change. Tray tests vary the "tray" setting's index, the exitRequested and
 * automationRun flags, and tray presence, then read back hiddenInTray, visibility and
 * minimisation. Dialogs, typed input, file choosing and report viewing go through hooks on the
 * harness or window: tests set inputs such as h.typed and read records such as h.messages.
 */
#include "app/engine.h"
#include "gui/main_window.h"
#include "app/page_table.h"
#include "gui/tray_agent.h"
#include "settings/settings_file.h"
#include "window_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace vex;
using test::Harness;

namespace {

// True if any character belongs to the Cyrillic script; used to show that translit mode left no
// Cyrillic text behind.
bool hasCyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

} // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  void captionAndPages();
  void buttonsLiveOnThePagesTheyServe();
  void navigationByMenuAndListBox();
  void hotKeyAndCrossLinksLeaveTheListBox();
  void closeByTrayMode_data();
  void closeByTrayMode();
  void minimiseByTrayMode_data();
  void minimiseByTrayMode();
  void firstPaint_data();
  void firstPaint();
  void trayAbsenceIsSaid();
  void timePickersShowHoursAndMinutes();
  void closeRefusedWhileBusy();
  void russianSwitchKeepsTranslitOff();
  void translitSwitchRewritesTheWindow();
  void loadedWindowShowsTheEnablingOfAClick();
  void listEditorsAddTrimmedAndRefuseDuplicates();
  void fileListOffersBrowsingAndTyping();
  void informationPage();
  void unattendedRunExitRule_data();
  void unattendedRunExitRule();
  void reportView();
};

// Pins the caption and object name, and requires 34 pages whose tab captions and object names
// follow the Pages table in order. The literal 34 and PageCount must agree.
void MainWindowTest::captionAndPages() {
  QTemporaryDir dir;
  Harness h(dir);
  QCOMPARE(h.window->windowTitle(), QString("Vexbase 6 Final 06-11-30 23:07"));
  QCOMPARE(h.window->objectName(), QString("TVexbase"));
  QCOMPARE(h.window->pages()->count(), 34);
  for (int i = 0; i < PageCount; ++i) {
    QCOMPARE(h.window->pages()->tabText(i), QString::fromUtf8(Pages[i].caption));
    QCOMPARE(h.window->pages()->widget(i)->objectName(), QString(Pages[i].name));
  }
  // Every control of the settings has its widget, by name.
  for (const ControlSpec& spec : h.engine->settings.controls())
    QVERIFY2(h.window->findChild<QWidget*>(QString::fromStdString(spec.name)), spec.name.c_str());
  // The progress bar must start hidden.
  QVERIFY(!h.window->findChild<QWidget*>("ProgressBar")->isVisible());
}

// Each button must sit inside the page whose tab caption is paired with it in the table below.
void MainWindowTest::buttonsLiveOnThePagesTheyServe() {
  QTemporaryDir dir;
  Harness h(dir);
  const std::pair<const char*, const char*> buttons[] = {
      {"Button7", "Архивирование"},        {"Button12", "Архивирование"},
      {"Button17", "Интеллектуальное обновление"}, {"Button44", "Интеллектуальное обновление"},
      {"Button26", "Интернет-специальное"}, {"Button27", "Интернет-специальное"},
      {"syncts", "Синхронизация времени"}, {"testts", "Синхронизация времени"},
      {"Button45", "Синхронизация времени"}, {"Button46", "Синхронизация времени"},
      {"shcreate", "Планировщик"},         {"shedclr", "Планировщик"},
      {"Button47", "Таймер"},              {"gettime", "Обновление"},
  };
  for (const auto& [name, page] : buttons) {
    QWidget* button = h.window->findChild<QWidget*>(name);
    QVERIFY2(button, name);
    // -1 means no page found yet. The loop condition stops the scan at the first page that is an
    // ancestor of the button.
    int index = -1;
    for (int i = 0; i < h.window->pages()->count() && index < 0; ++i)
      if (h.window->pages()->widget(i)->isAncestorOf(button)) index = i;
    QVERIFY2(index >= 0, name);
    QCOMPARE(h.window->pages()->tabText(index), QString(page));
  }
}

// Both navigation routes keep the page and the combo box in step. The menu's eighth action sets
// both to 7, and activating combo index 15 switches the page to 15.
void MainWindowTest::navigationByMenuAndListBox() {
  QTemporaryDir dir;
  Harness h(dir);
  auto* menu = h.window->findChild<QMenu*>("gomenu");
  auto* gobox = h.window->findChild<QComboBox*>("gobox");
  QCOMPARE(menu->actions().size(), 34);
  QCOMPARE(menu->actions()[7]->text(), QString("7 - Интернет"));
  menu->actions()[7]->trigger();
  QCOMPARE(h.window->pages()->currentIndex(), 7);
  QCOMPARE(gobox->currentIndex(), 7);
  gobox->setCurrentIndex(15);
  // setCurrentIndex does not emit activated, which Qt emits only for user picks, so the signal is
  // emitted by hand to act as a user choice.
  emit gobox->activated(15);
  QCOMPARE(h.window->pages()->currentIndex(), 15);
  QCOMPARE(gobox->currentIndex(), 15);
}

// The menu first sets the combo box to 2. After that, F1, a label link and Button18 each switch
// pages while the combo box keeps 2.
void MainWindowTest::hotKeyAndCrossLinksLeaveTheListBox() {
  QTemporaryDir dir;
  Harness h(dir);
  auto* gobox = h.window->findChild<QComboBox*>("gobox");
  h.window->findChild<QMenu*>("gomenu")->actions()[2]->trigger();
  QCOMPARE(gobox->currentIndex(), 2);

  QTest::keyClick(h.window.get(), Qt::Key_F1);
  QCOMPARE(h.window->pages()->currentIndex(), page::Information);
  QCOMPARE(gobox->currentIndex(), 2);

  auto* link = h.window->findChild<QLabel*>("Label72");
  QTest::mouseClick(link, Qt::LeftButton);
  QCOMPARE(h.window->pages()->currentIndex(), 6);
  QCOMPARE(gobox->currentIndex(), 2);

  h.window->findChild<QPushButton*>("Button18")->click();
  QCOMPARE(h.window->pages()->currentIndex(), 7);
  QCOMPARE(gobox->currentIndex(), 2);

  // The pointer over a link turns it navy, and black again when it leaves.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(link, &enter);
  QVERIFY(link->styleSheet().contains("navy"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  QVERIFY(link->styleSheet().contains("black"));
}

// The rows cover tray presence, modes 0 to 5, exit requests and unattended runs. Closing hides
// only in mode 2 or above, and only when there is no exit request and no automation run. Mode 3
// alone hides; mode 3 with automation closes.
void MainWindowTest::closeByTrayMode_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("exitRequested");
  QTest::addColumn<bool>("automationRun");
  QTest::addColumn<bool>("trayPresent");
  QTest::addColumn<bool>("hides");
  for (bool tray : {true, false})
    for (int mode = 0; mode <= 5; ++mode)
      for (bool exitRequested : {false, true})
        for (bool automation : {false, true})
          QTest::addRow("mode %d exit %d auto %d tray %d", mode, exitRequested, automation, tray)
              << mode << exitRequested << automation << tray << (mode >= 2 && !exitRequested && !automation);
}

// Where the window would hide, it is in the tray, or minimised on a desktop without one.
static void verifyPutAway(const Harness& h, bool putAway, bool trayPresent) {
  // With a tray, the window is put away by hiding it and setting the flag. Without a tray, it
  // stays visible but minimised. When not put away, the flag and the minimised state are false and
  // the window is visible.
  QCOMPARE(bool(h.engine->state.hiddenInTray), putAway && trayPresent);
  QCOMPARE(h.window->isVisible(), !(putAway && trayPresent));
  QCOMPARE(h.window->isMinimized(), putAway && !trayPresent);
}

// close returns false when it hides the window. Hiding must leave the settings unsaved, while a
// real close saves them.
void MainWindowTest::closeByTrayMode() {
  QFETCH(int, mode);
  QFETCH(bool, exitRequested);
  QFETCH(bool, automationRun);
  QFETCH(bool, trayPresent);
  QFETCH(bool, hides);
  QTemporaryDir dir;
  Harness h(dir, {}, {}, {}, trayPresent);
  h.engine->settings.setItemIndex("tray", mode);
  h.engine->state.exitRequested = exitRequested;
  h.engine->state.automationRun = automationRun;
  h.window->show();
  // Waits until show has taken effect, or until the window has already gone to the tray.
  QTRY_VERIFY(h.window->isVisible() || h.engine->state.hiddenInTray);
  const bool closed = h.window->close();
  QCOMPARE(closed, !hides);
  if (hides) verifyPutAway(h, true, trayPresent);
  QCOMPARE(h.saved(), !hides); // hiding saves nothing; a real exit saves
}

// Minimising hides only in modes 1, 3 and 5, and never during an automation run. For example, mode
// 5 without automation hides, but mode 4 does not.
void MainWindowTest::minimiseByTrayMode_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("automationRun");
  QTest::addColumn<bool>("trayPresent");
  QTest::addColumn<bool>("hides");
  for (bool tray : {true, false})
    for (int mode = 0; mode <= 5; ++mode)
      for (bool automation : {false, true})
        QTest::addRow("mode %d auto %d tray %d", mode, automation, tray)
            << mode << automation << tray << ((mode == 1 || mode == 3 || mode == 5) && !automation);
}

void MainWindowTest::minimiseByTrayMode() {
  QFETCH(int, mode);
  QFETCH(bool, automationRun);
  QFETCH(bool, trayPresent);
  QFETCH(bool, hides);
  QTemporaryDir dir;
  Harness h(dir, {}, {}, {}, trayPresent);
  // firstPaint shows that modes 4 and 5 hide the window on its first show. So the window is shown
  // under mode 0 and switched to the tested mode only afterwards.
  h.engine->settings.setItemIndex("tray", mode == 4 || mode == 5 ? 0 : mode); // no hiding at start
  h.window->show();
  h.engine->settings.setItemIndex("tray", mode);
  h.engine->state.automationRun = automationRun;
  h.window->setWindowState(Qt::WindowMinimized);
  // Runs the event loop so the window-state change is handled before the checks.
  QTest::qWait(20);
  QCOMPARE(bool(h.engine->state.hiddenInTray), hides && trayPresent);
  QCOMPARE(h.window->isVisible(), !(hides && trayPresent));
  // When hidden in the tray, the window is expected not to be minimised; in every other row it
  // stays minimised.
  QCOMPARE(h.window->isMinimized(), !(hides && trayPresent));
}

// Rows for the first show. Modes 4 and 5 or the -tray switch put the window away at once, but a
// requested exit stops that.
void MainWindowTest::firstPaint_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("switchArg");
  QTest::addColumn<bool>("exitRequested");
  QTest::addColumn<bool>("hides");
  QTest::newRow("mode 0") << 0 << "" << false << false;
  QTest::newRow("mode 0 -tray") << 0 << "-tray" << false << true;
  QTest::newRow("mode 3") << 3 << "" << false << false;
  QTest::newRow("mode 4") << 4 << "" << false << true;
  QTest::newRow("mode 5") << 5 << "" << false << true;
  QTest::newRow("mode 5 exit requested") << 5 << "" << true << false;
  QTest::newRow("-tray exit requested") << 1 << "-tray" << true << false;
}

void MainWindowTest::firstPaint() {
  QFETCH(int, mode);
  QFETCH(QString, switchArg);
  QFETCH(bool, exitRequested);
  QFETCH(bool, hides);
  // Each row runs twice, with and without a tray, each time in a fresh folder.
  for (bool trayPresent : {true, false}) {
    QTemporaryDir dir;
    std::vector<std::string> args;
    if (!switchArg.isEmpty()) args.push_back(switchArg.toStdString());
    // The mode arrives as settings-file text under traymode33, so the first show sees it as a
    // loaded value.
    Harness h(dir, args, QStringLiteral("[main]\ntraymode33=%1\n").arg(mode), {}, trayPresent);
    h.engine->state.exitRequested = exitRequested;
    h.window->show();
    QTest::qWait(20);
    verifyPutAway(h, hides, trayPresent);
  }
}

// The scheduler's and the power-off timer's pickers: hours and minutes only.
void MainWindowTest::timePickersShowHoursAndMinutes() {
  // Exactly three time pickers may exist. Sorting the names makes the check independent of the
  // order in which children are found.
  QTemporaryDir dir;
  Harness h(dir);
  QStringList names;
  for (QTimeEdit* picker : h.window->findChildren<QTimeEdit*>()) {
    names << picker->objectName();
    QCOMPARE(picker->displayFormat(), QString("HH:mm"));
  }
  names.sort();
  QCOMPARE(names, (QStringList{"offtime", "shbegin", "shstop"}));
}

// Without a tray the agent page says so from the start, and the log once when a tray mode
// is chosen.
void MainWindowTest::trayAbsenceIsSaid() {
  // Each tuple gives a mode, whether a tray exists, and whether the log should note its absence.
  // Only mode 1 without a tray logs the note, while the page label follows tray absence alone.
  for (const auto& [mode, tray, noted] : {std::tuple{1, false, true}, {0, false, false}, {1, true, false}}) {
    QTemporaryDir dir;
    Harness h(dir, {}, QStringLiteral("[main]\ntraymode33=%1\n").arg(mode), {}, tray);
    // isVisibleTo page 23 checks the label relative to its own page, whichever page is current and
    // whether or not the window is shown.
    QCOMPARE(h.window->findChild<QLabel*>("notray")->isVisibleTo(h.window->pages()->widget(23)), !tray);
    // Runs pending events before the log text is read.
    QCoreApplication::processEvents();
    QCOMPARE(h.window->findChild<QTextBrowser*>()->toPlainText().contains("Системный лоток недоступен"), noted);
  }
}

// While an update runs, close is refused with a single message and nothing is saved. Once the flag
// clears, close succeeds and saves.
void MainWindowTest::closeRefusedWhileBusy() {
  QTemporaryDir dir;
  Harness h(dir);
  h.window->show();
  h.engine->state.updateInProgress = true;
  QVERIFY(!h.window->close());
  QVERIFY(h.window->isVisible());
  QCOMPARE(h.messages, QStringList{"Дождитесь завершения, либо отмените действие."});
  QVERIFY(!h.saved());
  h.engine->state.updateInProgress = false;
  QVERIFY(h.window->close());
  QVERIFY(h.saved());
}

// The -russian switch wins over translit=1 from the file. Translit stays off, the check box stays
// clear, captions stay Cyrillic, and closing writes translit=0 back.
void MainWindowTest::russianSwitchKeepsTranslitOff() {
  QTemporaryDir dir;
  Harness h(dir, {"-russian"}, "[main]\ntranslit=1\n");
  QVERIFY(!h.engine->translit.mode());
  QVERIFY(!h.window->findChild<QCheckBox*>("transl")->isChecked());
  QCOMPARE(h.window->pages()->tabText(0), QString("Обновление"));
  QVERIFY(h.window->close());
  QVERIFY(h.savedText().contains("\ntranslit=0\n"));
}

// -translit turns the mode on, checks the box and rewrites captions. The expected texts carry each
// apostrophe doubled.
void MainWindowTest::translitSwitchRewritesTheWindow() {
  QTemporaryDir dir;
  Harness h(dir, {"-translit"});
  QVERIFY(h.engine->translit.mode());
  QVERIFY(h.window->findChild<QCheckBox*>("transl")->isChecked());
  QCOMPARE(h.window->pages()->tabText(0), QString("Obnovlenie"));
  QCOMPARE(h.window->findChild<QPushButton*>("report")->text(), QString("Smotret' otchet").replace("'", "''"));

  // The tray menu and its submenus belong to no window, and are rewritten all the same.
  QMenu* tray = h.window->tray().menu();
  QCOMPARE(tray->actions().front()->text(), QString("Pokazat'' glavnoe okno"));
  QCOMPARE(tray->actions().back()->text(), QString("Vy'yti iz programmy'"));
  // Submenu items are checked one level deep here, and the top-level items in the next loop.
  for (QAction* item : tray->actions())
    if (item->menu())
      for (QAction* subItem : item->menu()->actions()) QVERIFY2(!hasCyrillic(subItem->text()), qPrintable(subItem->text()));
  for (QAction* item : tray->actions()) QVERIFY2(!hasCyrillic(item->text()), qPrintable(item->text()));

  // A list the user changes fills again in Latin letters; the setting keeps the choice itself.
  auto* level = h.window->findChild<QComboBox*>("loglevel");
  level->setCurrentIndex(3);
  for (int i = 0; i < level->count(); ++i) QVERIFY2(!hasCyrillic(level->itemText(i)), qPrintable(level->itemText(i)));
  // The stored text is compared with the settings' own item list, not with the combo's Latin
  // caption.
  QCOMPARE(h.engine->settings.itemIndex("loglevel"), 3);
  QCOMPARE(h.engine->settings.text("loglevel"), h.engine->settings.items("loglevel")[3]);
}

// A value loaded from the file must enable the login field just as a click on pauth does in a
// fresh window. Before that click, the field is disabled.
void MainWindowTest::loadedWindowShowsTheEnablingOfAClick() {
  QTemporaryDir dir;
  Harness loaded(dir, {}, "[main]\nproxyneedsverification=1\n");
  QVERIFY(loaded.window->findChild<QLineEdit*>("plogin")->isEnabled());

  QTemporaryDir other;
  Harness clicked(other);
  auto* login = clicked.window->findChild<QLineEdit*>("plogin");
  QVERIFY(!login->isEnabled());
  clicked.window->findChild<QCheckBox*>("pauth")->click();
  QVERIFY(login->isEnabled());
  QVERIFY(clicked.engine->settings.checked("pauth"));
}

// Button38 stays disabled until _http is checked. "  .ZIP  " is then added trimmed, ".zip" is
// refused as a duplicate of it, and blank input adds nothing. The list therefore gains only ".ZIP"
// after its four defaults, and removing index 0 drops ".vdb".
void MainWindowTest::listEditorsAddTrimmedAndRefuseDuplicates() {
  QTemporaryDir dir;
  Harness h(dir);
  auto* add = h.window->findChild<QPushButton*>("Button38");
  auto* remove = h.window->findChild<QPushButton*>("Button39");
  QVERIFY(!add->isEnabled()); // the catalog's lists wait for the catalog
  h.window->findChild<QCheckBox*>("_http")->click();
  QVERIFY(add->isEnabled());
  h.typed = "  .ZIP  ";
  add->click();
  h.typed = ".zip";
  add->click();
  h.typed = "   ";
  add->click();
  QCOMPARE(h.engine->settings.items("hidx"), (std::vector<std::string>{".vdb", ".exe", ".dll", ".sys", ".ZIP"}));
  auto* combo = h.window->findChild<QComboBox*>("hidx");
  QCOMPARE(combo->count(), 5);
  combo->setCurrentIndex(0);
  remove->click();
  QCOMPARE(h.engine->settings.items("hidx"), (std::vector<std::string>{".exe", ".dll", ".sys", ".ZIP"}));
}

// The stub chooser returns a full path, but the list keeps only the file name. Typed input is
// trimmed, and an entry already listed is refused, so ten items remain with the two new ones last.
void MainWindowTest::fileListOffersBrowsingAndTyping() {
  QTemporaryDir dir;
  Harness h(dir);
  h.window->setFileChooser([](const QString&, const QString&, const QString&, bool) {
    return QString("/srv/bases/drwnasty.vdb");
  });
  auto* add = h.window->findChild<QPushButton*>("addb");
  add->click();
  auto* menu = add->findChild<QMenu*>();
  QVERIFY(menu);
  QCOMPARE(menu->actions().size(), 2);
  menu->actions()[0]->trigger(); // "Обзор..."
  h.typed = " dwrtoday.vdb ";
  menu->actions()[1]->trigger(); // "Указать вручную": already listed
  h.typed = "extra.vdb";
  menu->actions()[1]->trigger();
  menu->hide();
  auto items = h.engine->settings.items("always");
  QCOMPARE(items.size(), std::size_t(10));
  QCOMPARE(QString::fromStdString(items[8]), QString("drwnasty.vdb"));
  QCOMPARE(QString::fromStdString(items[9]), QString("extra.vdb"));
}

void MainWindowTest::informationPage() {
  QTemporaryDir dir;
  Harness h(dir);
  const QString info = h.window->findChild<QPlainTextEdit*>("aboutinfo")->toPlainText();
  const QStringList lines = info.split('\n');
  QCOMPARE(lines.size(), 8);
  QCOMPARE(lines[0], QString(44, '-'));
  QVERIFY(lines[1].startsWith("Среда выполнения: NT: 1, "));
  QVERIFY(lines[4].startsWith("Запущен пользователем "));
  QCOMPARE(lines[6], QString("Штамп сборки Vexbase: 30.11.2006, 23:07:07"));
  QVERIFY(lines[7].endsWith(", версия библиотеки Synapse: 37b3"));
}

// The report button hands the viewer a copy at winDir plus a fixed file name, and the copy holds
// the logged line.
void MainWindowTest::reportView() {
  QTemporaryDir dir;
  Harness h(dir);
  std::string viewed;
  h.window->setReportViewer([&](const std::string& path) { viewed = path; });
  h.engine->log.WriteLog("Строка отчета", kind::Error, 3);
  h.window->findChild<QPushButton*>("report")->click();
  QCOMPARE(QString::fromStdString(viewed), QString::fromStdString(h.folders.winDir + "vexbase.tmp"));
  QFile copy(QString::fromStdString(viewed));
  QVERIFY(copy.open(QIODevice::ReadOnly));
  QVERIFY(QString::fromUtf8(copy.readAll()).contains("Строка отчета"));

  QTemporaryDir off;
  // Logging asked for, but the file could not be opened.
  Harness quiet(off, {}, "[main]\nlogfilepath=" + off.path() + "/no-folder/vexbase.log\n");
  viewed.clear();
  quiet.window->setReportViewer([&](const std::string& path) { viewed = path; });
  quiet.window->findChild<QPushButton*>("report")->click();
  QVERIFY(viewed.empty());
  QCOMPARE(quiet.messages, QStringList{"Отчет не включен."});
}

// Rows for the end of an unattended run. The user is asked only when error dialogs are on and the
// run failed, and answering Cancel keeps the program running. Every other row exits without
// asking.
void MainWindowTest::unattendedRunExitRule_data() {
  QTest::addColumn<bool>("errorDialogs");
  QTest::addColumn<bool>("succeeded");
  QTest::addColumn<bool>("answerOk");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("exits");
  QTest::newRow("no dialogs, failed") << false << false << true << false << true;
  QTest::newRow("dialogs, succeeded") << true << true << true << false << true;
  QTest::newRow("dialogs, failed, OK") << true << false << true << true << true;
  QTest::newRow("dialogs, failed, Cancel") << true << false << false << true << false;
}

void MainWindowTest::unattendedRunExitRule() {
  QFETCH(bool, errorDialogs);
  QFETCH(bool, succeeded);
  QFETCH(bool, answerOk);
  QFETCH(bool, asked);
  QFETCH(bool, exits);
  QTemporaryDir dir;
  Harness h(dir);
  // Mode 3 hides on close in an ordinary run; the close at the end relies on that mode.
  h.engine->settings.setItemIndex("tray", 3);
  h.engine->settings.setChecked("err", errorDialogs);
  h.engine->state.automationRun = true;
  QStringList questions;
  // The hook answers each dialog in place with OK or Cancel, and records the message text.
  h.port.setDialogHook([&](QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    questions << box->text();
    box->done(answerOk ? QMessageBox::Ok : QMessageBox::Cancel);
  });
  // Counts exited emissions. Saving is expected exactly when the window exits.
  QSignalSpy exited(h.window.get(), &MainWindow::exited);
  h.window->show();
  h.app->finishUnattendedRun(succeeded, "Обновление прошло с ошибками! Все равно выйти из программы?");
  QCOMPARE(questions.size(), asked ? 1 : 0);
  QCOMPARE(exited.count(), exits ? 1 : 0);
  QCOMPARE(h.saved(), exits);
  if (!exits) {
    // Still an unattended run: a later close exits even in a hide-on-close mode.
    QVERIFY(h.window->close());
    QVERIFY(h.saved());
  }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
