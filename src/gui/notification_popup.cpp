/*
 * Shows a frameless, always-on-top notice that slides up from the bottom edge of the primary
 * screen's free area, waits, slides back down and then hides. One sequential animation group holds
 * the slide-in, the pause and the slide-out. showMessage sizes the window to the text, recomputes
 * the positions and durations, and restarts the group. Painting, hover underlining and the clicked
 * signal work apart from the animation.
 */
#include "gui/notification_popup.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>

namespace vex {

namespace {

constexpr int PopupWidth = 240;
constexpr int MinimumHeight = 48;
constexpr int TextFlags = Qt::AlignCenter | Qt::TextWordWrap;

// With no primary screen an empty rectangle is used.
QRect availableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

} // namespace

NotificationPopup::NotificationPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_sequence(new QSequentialAnimationGroup(this)),
      m_slideIn(new QPropertyAnimation(this, "pos", this)),
      m_slideOut(new QPropertyAnimation(this, "pos", this)) {
  setObjectName(QStringLiteral("tbn"));
  // A message must not pull the focus away from whatever the user is typing into.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // A notice still on screen must not keep the program alive once its window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setCursor(Qt::PointingHandCursor);

  QFont font(QStringLiteral("Sans Serif"), FontPointSize);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);

  m_sequence->addAnimation(m_slideIn);
  // The pause is kept so showMessage can set its length again after setDurations.
  m_pause = m_sequence->addPause(m_durations.visibleMs);
  m_sequence->addAnimation(m_slideOut);
  // The notice hides only at the end of the whole sequence, after the slide-out.
  connect(m_sequence, &QAbstractAnimation::finished, this, &QWidget::hide);
}

void NotificationPopup::showMessage(const QString& text) {
  // Stopping first lets a new message restart the sequence from the slide-in.
  m_sequence->stop();
  m_text = text;

  const QRect area = availableArea();
  // The text is wrapped to the width left inside both margins. Text 30 px tall gives 30 + 2 × 5 =
  // 40, below the 48 minimum, so the notice is 48 px high.
  const QRect textRect = fontMetrics().boundingRect(
      QRect(0, 0, PopupWidth - 2 * TextMargin, area.height()), TextFlags, text);
  resize(PopupWidth, qMax(MinimumHeight, textRect.height() + 2 * TextMargin));

  // In from below the bottom edge of the free area, that is from behind the taskbar.
  const int x = area.right() + 1 - width();
  const QPoint hidden(x, area.bottom() + 1);
  const QPoint shown(x, area.bottom() + 1 - height());
  // A notice already on screen, for example halfway through its slide-out, starts the new slide-in
  // from where it is instead of jumping back down.
  m_slideIn->setStartValue(isVisible() ? pos() : hidden);
  m_slideIn->setEndValue(shown);
  m_slideIn->setDuration(m_durations.slideInMs);
  m_pause->setDuration(m_durations.visibleMs);
  m_slideOut->setStartValue(shown);
  m_slideOut->setEndValue(hidden);
  m_slideOut->setDuration(m_durations.slideOutMs);

  if (!isVisible()) {
    // It may have slid away under the pointer, with no leave event to follow.
    setUnderlined(false);
    move(hidden);
    show();
  }
  update();
  m_sequence->start();
}

void NotificationPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, QColor(255, 255, 255));
  background.setColorAt(1, QColor(214, 226, 244));
  painter.fillRect(rect(), background);
  painter.setPen(QColor(96, 120, 160));
  // The border rectangle is shrunk by one pixel so its right and bottom lines fall inside the
  // widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(Qt::black);
  painter.drawText(rect().adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin), TextFlags,
                   m_text);
}

void NotificationPopup::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit clicked();
}

void NotificationPopup::enterEvent(QEnterEvent*) { setUnderlined(true); }

void NotificationPopup::leaveEvent(QEvent*) { setUnderlined(false); }

void NotificationPopup::setUnderlined(bool on) {
  QFont underlined = font();
  underlined.setUnderline(on);
  setFont(underlined);
  update();
}

} // namespace vex
