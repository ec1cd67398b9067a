#pragma once

#include "maintenance/rollback_store.h"

#include <QObject>

#include <memory>

namespace vex {

class Engine;
class MainWindow;
struct UpdateHooks;

// R-UvarOzev in the window: restoring and clearing the copies of the files the last internet
// update replaced, and the steps an internet update takes to keep them.
class RollbackPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 12;

  RollbackPage(MainWindow& window, Engine& engine);

  RollbackServices services() const;
  // Plugs one store for the coming run into the update's steps.
  void addTo(UpdateHooks& hooks);

  void restoreClick();
  void clearClick();

private:
  // The question with the store's time stamp appended.
  std::string withTimeStamp(const std::string& question, const RollbackStore& store) const;

  MainWindow& m_window;
  Engine& m_engine;
};

} // namespace vex
