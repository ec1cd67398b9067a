#pragma once

#include <QString>
#include <QWidget>

class QPauseAnimation;
class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace vex {

// The small window ("tbn") that slides up at the bottom right of the screen with a short
// message, stays a while and slides away again, without taking the focus.
class NotificationPopup : public QWidget {
  Q_OBJECT

public:
  struct Durations {
    int slideInMs;
    int visibleMs;
    int slideOutMs;
  };
  static constexpr Durations DefaultDurations{500, 3000, 500};
  static constexpr int TextMargin = 5;
  static constexpr int FontPointSize = 8;

  explicit NotificationPopup(QWidget* parent = nullptr);

  // Shows the text, starting over when a message is already up.
  void showMessage(const QString& text);
  const QString& text() const { return m_text; }

  // Tests shorten the timing.
  void setDurations(const Durations& durations) { m_durations = durations; }

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void setUnderlined(bool on);

  QString m_text;
  Durations m_durations = DefaultDurations;
  QSequentialAnimationGroup* m_sequence;
  QPropertyAnimation* m_slideIn;
  QPauseAnimation* m_pause;
  QPropertyAnimation* m_slideOut;
};

} // namespace vex
