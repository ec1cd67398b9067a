#pragma once

#include "maintenance/rollback_store.h"

#include <QObject>

namespace vex {

class Application;
class MainWindow;

// R-UvarOzev in the window: restoring and clearing the copies of the files the last internet
// update replaced.
class RollbackPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 12;

  RollbackPage(MainWindow& window, Application& app);

  void restoreClick();
  void clearClick();

private:
  // The question with the store's time stamp appended.
  std::string withTimeStamp(const std::string& question, const RollbackStore& store) const;

  MainWindow& m_window;
  Application& m_app;
};

} // namespace vex
