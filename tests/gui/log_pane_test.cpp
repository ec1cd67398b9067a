/*
 * Exercises LogPane, a read-only text view of log lines, through its public calls and the actions
 * of its popup menu, which are looked up by object name. Each test builds a fresh pane and feeds
 * it lines with appendLogLine and a log kind. It then inspects the underlying QTextDocument block
 * by block, reading each fragment's text and character format. Menu tests call updateMenuStates
 * before each read of an action's enabled state. Tests that depend on painting, focus or scrolling
 * first show the widget and wait for it to be exposed.
 */
#include "gui/log_pane.h"

#include "log/log_kinds.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

using vex::LogPane;

namespace {

// Pairs a fragment's text with its character format, so colour, weight and anchors can be checked
// for each run of text.
struct Fragment {
  QString text;
  QTextCharFormat format;
};

// Walks a block's fragments in document order and skips invalid ones. A line holding a link splits
// into several fragments (text before, the link, text after), while a plain line yields exactly
// one.
QList<Fragment> fragmentsOf(const QTextBlock& block) {
  QList<Fragment> out;
  for (auto it = block.begin(); !it.atEnd(); ++it)
    if (it.fragment().isValid()) out.append({it.fragment().text(), it.fragment().charFormat()});
  return out;
}

// Finds a popup action by object name among the menu's children. The result is null when no child
// has that name, so these names must match the ones LogPane sets.
QAction* action(LogPane& pane, const char* name) {
  return pane.popupMenu()->findChild<QAction*>(QString::fromLatin1(name));
}

// The anchor stays at 0 while KeepAnchor moves the position to count, so the first count
// characters are selected. Setting the cursor on the pane is what the pane's copy and menu logic
// then see.
void selectFirstCharacters(LogPane& pane, int count) {
  QTextCursor cursor(pane.document());
  cursor.setPosition(count, QTextCursor::KeepAnchor);
  pane.setTextCursor(cursor);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
  // Holds the paint events seen since the test last reset it by hand.
  int count = 0;

protected:
  // Returns false so each paint still reaches the viewport; counting must not swallow the event.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

} // namespace

class LogPaneTest : public QObject {
  Q_OBJECT

private slots:
  void namesAndLook();
  void linesAreBoldInTheKindsColour();
  void unknownKindIsBlack();
  void markupIsShownLiterally();
  void webAddressesBecomeLinks_data();
  void webAddressesBecomeLinks();
  void emptyLineStillCounts();
  void menuStates();
  void copySelection();
  void copyAllLeavesNoSelection();
  void clearEmptiesThePane();
  void newLineTakesFocusOnlyWhenShowing();
  void repaintEachLine();
  void staysOnTheLastLine();
};

// Pins construction-time properties: object names, read-only mode, click-only focus, external
// links, a white base colour, the captions of the three menu actions, and that per-line repaint
// starts on.
void LogPaneTest::namesAndLook() {
  LogPane pane;
  QCOMPARE(pane.objectName(), QStringLiteral("logwindow"));
  QVERIFY(pane.isReadOnly());
  QCOMPARE(pane.focusPolicy(), Qt::ClickFocus);
  QVERIFY(pane.openExternalLinks());
  QCOMPARE(pane.palette().color(QPalette::Base), QColor(Qt::white));
  QCOMPARE(pane.popupMenu()->objectName(), QStringLiteral("PopupMenu3"));
  QCOMPARE(action(pane, "N3")->text(), QStringLiteral("Копировать"));
  QCOMPARE(action(pane, "N7")->text(), QStringLiteral("Копировать все"));
  QCOMPARE(action(pane, "N4")->text(), QStringLiteral("Очистить"));
  QVERIFY(pane.repaintsEachLine());
}

// Appends one line per entry of vex::LogKinds. Each must become its own block holding a single
// bold fragment in that entry's RGB colour.
void LogPaneTest::linesAreBoldInTheKindsColour() {
  LogPane pane;
  for (const vex::LogKindInfo& info : vex::LogKinds)
    pane.appendLogLine(QString::fromUtf8(info.caption), info.kind);

  // Each appendLogLine call adds exactly one block, so the count equals the table size. The plain
  // text below has no trailing newline, which shows no extra empty block follows.
  QCOMPARE(pane.document()->blockCount(), int(vex::LogKinds.size()));
  QTextBlock block = pane.document()->firstBlock();
  for (const vex::LogKindInfo& info : vex::LogKinds) {
    QCOMPARE(block.text(), QString::fromUtf8(info.caption));
    const QList<Fragment> fragments = fragmentsOf(block);
    QCOMPARE(fragments.size(), 1);
    QCOMPARE(fragments[0].format.fontWeight(), int(QFont::Bold));
    QCOMPARE(fragments[0].format.foreground().color(),
             QColor(info.colour.r, info.colour.g, info.colour.b));
    block = block.next();
  }
  // The lines are joined by newlines with none at the end, so this string fixes both the table's
  // order and its captions.
  QCOMPARE(pane.toPlainText(), QStringLiteral("Без ошибки (0)\nСобытие (1)\nБез ошибки LocB (2)\n"
                                              "Без ошибки MCop (3)\nБез ошибки FTP (4)\n"
                                              "Различная информация (12)\nОшибка (255)"));
}

// Neither 7 nor 300 is a listed kind. Both must fall back to black, and both must still be bold.
void LogPaneTest::unknownKindIsBlack() {
  LogPane pane;
  pane.appendLogLine(QStringLiteral("seven"), 7);
  pane.appendLogLine(QStringLiteral("out of range"), 300);
  for (QTextBlock block = pane.document()->firstBlock(); block.isValid(); block = block.next()) {
    const QList<Fragment> fragments = fragmentsOf(block);
    QCOMPARE(fragments.size(), 1);
    QCOMPARE(fragments[0].format.foreground().color(), QColor(Qt::black));
    QCOMPARE(fragments[0].format.fontWeight(), int(QFont::Bold));
  }
}

// Tags and entities must appear exactly as typed, the double spaces must survive, and no fragment
// may become an anchor. Together these show the line is inserted as plain text, not as HTML.
void LogPaneTest::markupIsShownLiterally() {
  LogPane pane;
  const QString text = QStringLiteral("<b>bold?</b> &amp; <a href=\"x\">x</a>  two  blanks");
  pane.appendLogLine(text, vex::kind::Error);
  QCOMPARE(pane.toPlainText(), text);
  for (const Fragment& f : fragmentsOf(pane.document()->firstBlock()))
    QVERIFY(!f.format.isAnchor());
}

// Each row splits a line into four parts: the text before the address, the address as shown, its
// link target, and the text after it.
void LogPaneTest::webAddressesBecomeLinks_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("href");
  QTest::addColumn<QString>("after");

  QTest::newRow("http") << "Загрузка http://example.com/drweb/base.zip завершена"
                        << "Загрузка "
                        << "http://example.com/drweb/base.zip"
                        << "http://example.com/drweb/base.zip"
                        << " завершена";
  // The quote marks bound the address, and the query with & and = stays inside the link.
  QTest::newRow("https quoted") << "Файл \"https://example.com/a?b=1&c=2\" получен"
                                << "Файл \""
                                << "https://example.com/a?b=1&c=2"
                                << "https://example.com/a?b=1&c=2"
                                << "\" получен";
  // A line that is nothing but an address leaves empty text on both sides.
  QTest::newRow("ftp") << "ftp://mirror.example.org/pub"
                       << ""
                       << "ftp://mirror.example.org/pub"
                       << "ftp://mirror.example.org/pub"
                       << "";
  QTest::newRow("www") << "Сайт: www.example.com."
                       << "Сайт: "
                       << "www.example.com"
                       << "http://www.example.com"
                       << ".";
  // Upper-case schemes are recognised, and the closing parenthesis is not taken into the link.
  QTest::newRow("upper case") << "(HTTP://EXAMPLE.COM/X)"
                              << "("
                              << "HTTP://EXAMPLE.COM/X"
                              << "HTTP://EXAMPLE.COM/X"
                              << ")";
}

// Rebuilds the line from its fragments. Every fragment, linked or not, must keep the Event kind's
// bold green, and exactly one anchor is expected.
void LogPaneTest::webAddressesBecomeLinks() {
  QFETCH(QString, line);
  QFETCH(QString, before);
  QFETCH(QString, address);
  QFETCH(QString, href);
  QFETCH(QString, after);

  LogPane pane;
  pane.appendLogLine(line, vex::kind::Event);
  QCOMPARE(pane.toPlainText(), line);

  QString seenBefore, seenAfter;
  QStringList links, hrefs;
  for (const Fragment& f : fragmentsOf(pane.document()->firstBlock())) {
    QCOMPARE(f.format.fontWeight(), int(QFont::Bold));
    QCOMPARE(f.format.foreground().color(), QColor(0, 128, 0));
    if (f.format.isAnchor()) {
      links << f.text;
      hrefs << f.format.anchorHref();
    } else {
      (links.isEmpty() ? seenBefore : seenAfter) += f.text;
    }
  }
  QCOMPARE(links, QStringList{address});
  QCOMPARE(hrefs, QStringList{href});
  QCOMPARE(seenBefore, before);
  QCOMPARE(seenAfter, after);
}

// An empty string still adds a block, so holdsLines turns true and the next line starts on line
// two, giving "\nnext". clear resets the flag.
void LogPaneTest::emptyLineStillCounts() {
  LogPane pane;
  QVERIFY(!pane.holdsLines());
  pane.appendLogLine(QString(), vex::kind::NoError);
  QVERIFY(pane.holdsLines());
  pane.appendLogLine(QStringLiteral("next"), vex::kind::NoError);
  QCOMPARE(pane.document()->blockCount(), 2);
  QCOMPARE(pane.toPlainText(), QStringLiteral("\nnext"));
  pane.clear();
  QVERIFY(!pane.holdsLines());
}

// Covers three states. An empty pane disables all three actions. Any line enables copy-all and
// clear. A selection also enables copy.
void LogPaneTest::menuStates() {
  LogPane pane;
  QAction* copy = action(pane, "N3");
  QAction* copyAll = action(pane, "N7");
  QAction* clear = action(pane, "N4");

  pane.updateMenuStates();
  QVERIFY(!copy->isEnabled());
  QVERIFY(!copyAll->isEnabled());
  QVERIFY(!clear->isEnabled());

  pane.appendLogLine(QStringLiteral("one"), vex::kind::NoError);
  pane.updateMenuStates();
  QVERIFY(!copy->isEnabled());
  QVERIFY(copyAll->isEnabled());
  QVERIFY(clear->isEnabled());

  selectFirstCharacters(pane, 2);
  pane.updateMenuStates();
  QVERIFY(copy->isEnabled());
  QVERIFY(copyAll->isEnabled());
  QVERIFY(clear->isEnabled());

  // The right mouse button brings up the same states.
  pane.clear();
  pane.resize(200, 100);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  // The event is sent to the viewport, where the text view takes mouse input. QTRY_VERIFY then
  // spins the event loop until the popup is visible.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pane.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(pane.viewport(), &event);
  QTRY_VERIFY(pane.popupMenu()->isVisible());
  QVERIFY(!copy->isEnabled());
  QVERIFY(!copyAll->isEnabled());
  QVERIFY(!clear->isEnabled());
  pane.popupMenu()->hide();
}

// Selects three characters and triggers copy; exactly those characters must reach the system
// clipboard.
void LogPaneTest::copySelection() {
  LogPane pane;
  pane.appendLogLine(QStringLiteral("abcdef"), vex::kind::NoError);
  selectFirstCharacters(pane, 3);
  action(pane, "N3")->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}

// The clipboard is cleared first, so the comparison passes only if copy-all wrote to it. The line
// with a www address is still copied as plain text.
void LogPaneTest::copyAllLeavesNoSelection() {
  LogPane pane;
  pane.appendLogLine(QStringLiteral("first line"), vex::kind::NoError);
  pane.appendLogLine(QStringLiteral("second www.example.com"), vex::kind::Error);
  pane.appendLogLine(QStringLiteral("third"), vex::kind::Misc);
  QGuiApplication::clipboard()->clear();

  action(pane, "N7")->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("first line\nsecond www.example.com\nthird"));
  QVERIFY(!pane.textCursor().hasSelection());
  // After copy-all the cursor must rest at position 0 with no selection, which disables copy
  // again.
  QCOMPARE(pane.textCursor().position(), 0);
  pane.updateMenuStates();
  QVERIFY(!action(pane, "N3")->isEnabled());
}

// The clear action must empty both the text and the holdsLines flag, and disable copy-all and
// clear.
void LogPaneTest::clearEmptiesThePane() {
  LogPane pane;
  pane.appendLogLine(QStringLiteral("one"), vex::kind::NoError);
  pane.appendLogLine(QStringLiteral("two"), vex::kind::NoError);
  action(pane, "N4")->trigger();
  QVERIFY(pane.toPlainText().isEmpty());
  QVERIFY(!pane.holdsLines());
  pane.updateMenuStates();
  QVERIFY(!action(pane, "N7")->isEnabled());
  QVERIFY(!action(pane, "N4")->isEnabled());

  pane.appendLogLine(QStringLiteral("again"), vex::kind::NoError);
  // A single block shows that no empty block is left in front of "again".
  QCOMPARE(pane.document()->blockCount(), 1);
  QCOMPARE(pane.toPlainText(), QStringLiteral("again"));
}

// A new line moves focus to the pane only while the pane is visible and enabled.
void LogPaneTest::newLineTakesFocusOnlyWhenShowing() {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* pane = new LogPane(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(edit);
  layout->addWidget(pane);

  // Hidden: the focus stays where it was.
  edit->setFocus();
  pane->appendLogLine(QStringLiteral("hidden"), vex::kind::NoError);
  // While the window is hidden, appending must not take focus from the line edit.
  QVERIFY(window.focusWidget() != pane);

  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  edit->setFocus();
  QCOMPARE(window.focusWidget(), edit);
  pane->appendLogLine(QStringLiteral("shown"), vex::kind::NoError);
  // Once the window is shown, appending moves focus from the line edit to the pane.
  QCOMPARE(window.focusWidget(), pane);

  // Disabled: it cannot take the focus.
  edit->setFocus();
  pane->setEnabled(false);
  pane->appendLogLine(QStringLiteral("disabled"), vex::kind::NoError);
  QCOMPARE(window.focusWidget(), edit);
}

// With per-line repaint on, a paint arrives during appendLogLine itself. With it off, none arrives
// during the call, but one comes later through the event loop.
void LogPaneTest::repaintEachLine() {
  LogPane pane;
  pane.resize(300, 200);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  // Runs the event loop briefly, so the paints from showing the window are handled before the
  // filter starts counting.
  QTest::qWait(20);
  PaintCounter counter;
  pane.viewport()->installEventFilter(&counter);

  pane.appendLogLine(QStringLiteral("at once"), vex::kind::NoError);
  QVERIFY(counter.count > 0);

  pane.setRepaintEachLine(false);
  QVERIFY(!pane.repaintsEachLine());
  counter.count = 0;
  pane.appendLogLine(QStringLiteral("later"), vex::kind::NoError);
  // Zero right after the call shows the repaint is deferred. QTRY_VERIFY then spins the event loop
  // until that paint arrives.
  QCOMPARE(counter.count, 0);
  QTRY_VERIFY(counter.count > 0);
}

// 200 lines overflow a pane 100 pixels high, so the scroll bar gets a positive maximum and must
// sit at it after the appends.
void LogPaneTest::staysOnTheLastLine() {
  LogPane pane;
  pane.resize(300, 100);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  for (int i = 0; i < 200; ++i)
    pane.appendLogLine(QStringLiteral("line %1").arg(i), vex::kind::NoError);
  QScrollBar* bar = pane.verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());

  // Copying everything does not move the view.
  pane.copyAll();
  QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(LogPaneTest)
#include "log_pane_test.moc"
