// What the user sees on the pages: controls framed under their titles, buttons beside the
// fields they work on, no caption left without its field.

#include "app/page_table.h"
#include "core/build_info.h"

#include "window_harness.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace vex;
using test::Harness;

// Every test builds its own Harness over a fresh QTemporaryDir, so no window or settings carry
// over between tests, and each one finds widgets by object name.
class PageLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void framesHoldTheirControls_data();
  void framesHoldTheirControls();
  void buttonsStandBesideTheirFields();
  void reportFiltersShowWindowAndFileSideBySide();
  void aHiddenFieldTakesItsCaptionAlong();
  void contactPageShowsTheAddresses();
};

namespace {

// The page of the tab widget a widget sits on.
int pageOf(const Harness& h, const QWidget* widget) {
  // Returns the index of the first tab page whose widget holds the given one at any depth, or -1
  // when no page does; two widgets that are on no page therefore still compare equal.
  QTabWidget* pages = h.window->pages();
  for (int index = 0; index < pages->count(); ++index)
    if (pages->widget(index)->isAncestorOf(widget)) return index;
  return -1;
}

} // namespace

// Each row gives a tab page index, a group box title on that page and the object names of controls
// that must sit inside that box; the server rows put two separate frames on page 18.
void PageLayoutTest::framesHoldTheirControls_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("members");
  QTest::newRow("record count") << 1 << "Подсчет записей в базах антивируса"
                                << QStringList{"zapinet", "zapnet", "newbases", "UseHideDet", "getrec"};
  QTest::newRow("server") << 18 << "Параметры сервера (нужен перезапуск)" << QStringList{"_lochttpport", "maxcon"};
  QTest::newRow("server parameters") << 18 << "Параметры (нужен перезапуск)"
                                     << QStringList{"rempwd", "swp", "Vexcmd", "servsoftdef", "ssoft"};
  QTest::newRow("cuckoo clock") << 26 << "Часы - кукушка" << QStringList{"saytime", "half", "pre", "post", "Button13"};
  QTest::newRow("dialogs") << 26 << "Диалоги и сообщения" << QStringList{"voicemsg", "Button14"};
  QTest::newRow("after the update") << 28 << "После успешного обновления"
                                    << QStringList{"arun", "run", "browse", "ask", "wait", "autoexit", "askex"};
  QTest::newRow("monitor test") << 31 << "Проверка антивирусного монитора" << QStringList{"Button15"};
  QTest::newRow("scanner test") << 31 << "Проверка антивирусного сканера" << QStringList{"Button32"};
}

void PageLayoutTest::framesHoldTheirControls() {
  QFETCH(int, page);
  QFETCH(QString, title);
  QFETCH(QStringList, members);
  QTemporaryDir dir;
  Harness h(dir);
  QGroupBox* frame = nullptr;
  // Only boxes on the given page are searched, and if two share the title the last one found wins,
  // so a frame with the right title on another page cannot pass.
  for (auto* box : h.window->pages()->widget(page)->findChildren<QGroupBox*>())
    if (box->title() == title) frame = box;
  QVERIFY2(frame, qPrintable(title));
  for (const QString& member : members) {
    // Controls are looked up in the whole window, so the ancestor check below is what ties each
    // one to this frame; a missing name fails with that name as its message.
    auto* control = h.window->findChild<QWidget*>(member);
    QVERIFY2(control, qPrintable(member));
    QVERIFY2(frame->isAncestorOf(control), qPrintable(member));
  }
}

void PageLayoutTest::buttonsStandBesideTheirFields() {
  QTemporaryDir dir;
  Harness h(dir);
  // Pairs of button and field object names; a field may appear more than once, as mdirs does for
  // both madd and mdel.
  const struct {
    const char* button;
    const char* field;
  } beside[] = {{"Button2", "locbase"},  {"Button1", "netbase"},   {"Button9", "zipfile"}, {"avscanbrowse", "avpath"},
                {"brld", "ldirpath"},    {"browse", "run"},        {"logp", "logpath"},    {"Button47", "after"},
                {"madd", "mdirs"},       {"mdel", "mdirs"},        {"altchk", "copybuf"},  {"Button20", "allowanecs"},
                {"Button33", "holiday"}, {"Button36", "holidayim"}};
  for (const auto& pair : beside) {
    auto* button = h.window->findChild<QPushButton*>(pair.button);
    auto* field = h.window->findChild<QWidget*>(pair.field);
    QVERIFY2(button && field, pair.button);
    // One row holds both, the field first.
    QCOMPARE(button->parentWidget(), field->parentWidget());
    // The row is the layout of the shared parent; indexOf gives -1 for a widget that layout does
    // not hold directly, so a button left outside it fails the order check.
    QLayout* row = field->parentWidget()->layout();
    QVERIFY2(row->indexOf(field) < row->indexOf(button), pair.button);
    QCOMPARE(pageOf(h, button), pageOf(h, field));
  }
}

void PageLayoutTest::reportFiltersShowWindowAndFileSideBySide() {
  QTemporaryDir dir;
  Harness h(dir);
  auto* windowFilters = h.window->findChild<QGroupBox*>("grpwindowfilter");
  auto* fileFilters = h.window->findChild<QGroupBox*>("grpfilefilter");
  QVERIFY(windowFilters && fileFilters);
  QCOMPARE(windowFilters->title(), QString("Окно программы"));
  QCOMPARE(fileFilters->title(), QString("Файл отчета"));
  QCOMPARE(windowFilters->parentWidget(), fileFilters->parentWidget());
  for (const char* name : {"loglevel", "fnoerr", "fevent", "fmisc", "ferr"})
    QVERIFY2(windowFilters->isAncestorOf(h.window->findChild<QWidget*>(name)), name);
  for (const char* name : {"filelevel", "flnoerr", "flevent", "flmisc", "flerr"})
    QVERIFY2(fileFilters->isAncestorOf(h.window->findChild<QWidget*>(name)), name);
  // Geometry is settled only once the window is shown and the page laid out, so the window is
  // shown on page 30 and waited for before the left-right comparison of the two frames.
  h.window->show();
  h.window->pages()->setCurrentIndex(30);
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  QVERIFY(windowFilters->geometry().right() < fileFilters->geometry().left());
}

// Exactly one of the two self-extractor modules is shown, and with it its own caption only.
void PageLayoutTest::aHiddenFieldTakesItsCaptionAlong() {
  QTemporaryDir dir;
  Harness h(dir);
  Settings& s = h.engine->settings;
  // Gives the form layout's caption for a line edit, or null when the edit's parent lays it out
  // with something other than a QFormLayout.
  const auto captionOf = [&h](const char* field) {
    auto* edit = h.window->findChild<QLineEdit*>(field);
    auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
    return form ? form->labelForField(edit) : nullptr;
  };
  // Both captions must exist up front, since the loop below dereferences them without a check.
  QVERIFY(captionOf("winsfx") && captionOf("dossfx"));
  // dozip and zsfx are both turned on first; dosm then runs false, true, false, so the switch is
  // checked in both directions.
  s.setChecked("dozip", true);
  s.setChecked("zsfx", true);
  for (const bool dos : {false, true, false}) {
    s.setChecked("dosm", dos);
    const char* shown = dos ? "dossfx" : "winsfx";
    const char* hidden = dos ? "winsfx" : "dossfx";
    // isHidden reflects an explicit hide on the widget itself, so this works without the window
    // ever being shown.
    QVERIFY(!h.window->findChild<QLineEdit*>(shown)->isHidden());
    QVERIFY(!captionOf(shown)->isHidden());
    QVERIFY(h.window->findChild<QLineEdit*>(hidden)->isHidden());
    QVERIFY2(captionOf(hidden)->isHidden(), hidden);
  }
}

void PageLayoutTest::contactPageShowsTheAddresses() {
  QTemporaryDir dir;
  Harness h(dir);
  auto* help = h.window->findChild<QPlainTextEdit*>("help");
  QVERIFY(help);
  QCOMPARE(pageOf(h, help), page::Contact);
  QVERIFY(help->isReadOnly());
  // Each of the three build address constants must appear as a substring of the plain text; a
  // missing one fails with that address as its message.
  for (const char* address : {build::HomePage, build::VendorPurchasePage, build::PartnerShop})
    QVERIFY2(help->toPlainText().contains(address), address);
}

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
