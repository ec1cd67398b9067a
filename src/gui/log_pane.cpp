#include "gui/log_pane.h"

#include "log/log_kinds.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vex {

namespace {

// Marks the blocks made by appendLogLine, so that an empty first line still counts.
constexpr int LineBlockState = 1;

QColor kindColour(int kind) {
  if (kind >= 0 && kind <= 255) {
    if (const auto index = logKindIndex(static_cast<LogKind>(kind))) {
      const Rgb c = LogKinds[*index].colour;
      return QColor(c.r, c.g, c.b);
    }
  }
  return Qt::black;
}

// Web addresses as the log's texts carry them: with a scheme, or starting with "www.".
// Quotes and angle brackets end an address, since messages wrap paths in them.
const QRegularExpression& webAddress() {
  static const QRegularExpression re(QStringLiteral(R"(\b((?:https?|ftp)://|www\.)[^\s"'<>«»]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

// A sentence's closing punctuation right after an address is not part of it.
QString trimTrailingPunctuation(QString address) {
  static const QString punctuation = QStringLiteral(".,;:!?)]}");
  while (!address.isEmpty() && punctuation.contains(address.back()))
    address.chop(1);
  return address;
}

} // namespace

LogPane::LogPane(QWidget* parent) : QTextBrowser(parent), m_menu(new QMenu(this)) {
  setObjectName(QStringLiteral("logwindow"));
  setReadOnly(true);
  setOpenExternalLinks(true);
  // Reachable by a click (each new line also focuses it) but skipped by Tab.
  setFocusPolicy(Qt::ClickFocus);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);

  m_menu->setObjectName(QStringLiteral("PopupMenu3"));
  m_copy = m_menu->addAction(QStringLiteral("Копировать"), this, &LogPane::copy);
  m_copy->setObjectName(QStringLiteral("N3"));
  m_copyAll = m_menu->addAction(QStringLiteral("Копировать все"), this, &LogPane::copyAll);
  m_copyAll->setObjectName(QStringLiteral("N7"));
  m_clear = m_menu->addAction(QStringLiteral("Очистить"), this, &LogPane::clear);
  m_clear->setObjectName(QStringLiteral("N4"));
}

void LogPane::appendLogLine(const QString& text, int kind) {
  QTextCharFormat format;
  format.setFontWeight(QFont::Bold);
  format.setForeground(kindColour(kind));

  // A cursor of its own, so that the user's selection survives new lines.
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (holdsLines()) cursor.insertBlock(QTextBlockFormat(), format);
  cursor.block().setUserState(LineBlockState);

  // Inserted as text, never parsed as markup; only web addresses become anchors.
  qsizetype done = 0;
  for (auto it = webAddress().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString address = trimTrailingPunctuation(match.captured());
    if (address.size() <= match.capturedLength(1))
      continue; // nothing left after "www." or the scheme
    cursor.insertText(text.mid(done, match.capturedStart() - done), format);
    QTextCharFormat link = format;
    link.setAnchor(true);
    link.setAnchorHref(match.captured(1).startsWith(u'w', Qt::CaseInsensitive)
                           ? QStringLiteral("http://") + address
                           : address);
    link.setFontUnderline(true);
    cursor.insertText(address, link);
    done = match.capturedStart() + address.size();
  }
  cursor.insertText(text.mid(done), format);

  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  // isVisible() also requires the window to be showing.
  if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
  if (m_repaintEachLine) viewport()->repaint();
}

bool LogPane::holdsLines() const {
  return !document()->isEmpty() || document()->firstBlock().userState() == LineBlockState;
}

void LogPane::updateMenuStates() {
  m_copy->setEnabled(textCursor().hasSelection());
  m_copyAll->setEnabled(holdsLines());
  m_clear->setEnabled(holdsLines());
}

void LogPane::copyAll() {
  // Copying should not move the view, though the caret goes back to the start.
  const int scrolled = verticalScrollBar()->value();
  selectAll();
  copy();
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::Start);
  setTextCursor(cursor);
  verticalScrollBar()->setValue(scrolled);
}

void LogPane::contextMenuEvent(QContextMenuEvent* event) {
  updateMenuStates();
  m_menu->popup(event->globalPos());
}

} // namespace vex
