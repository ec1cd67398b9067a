#pragma once

#include "automation/autostart.h"
#include "automation/integration.h"

#include <QObject>

namespace vex {

class Engine;
class MainWindow;

// The pages that make the program start without the user: the autostart entry at logon
// ("Автозагрузка") and the place of the anti-virus's updater ("Интеграция в DrWeb").
class AutostartPages : public QObject {
  Q_OBJECT

public:
  static constexpr int AutostartPage = 22;
  static constexpr int IntegrationPage = 27;

  AutostartPages(MainWindow& window, Engine& engine);

  // The autostart folder (tests put their own).
  void setAutostartFolder(std::string folder) { m_autostartFolder = std::move(folder); }

  void applyAutostart();  // Button4
  void removeAutostart(); // Button5
  void integrateClick();
  void deintegrateClick();

private:
  // The parameter edit shows the switch of the chosen type.
  void showSwitchOfType();
  Autostart autostart() const;
  IntegrationServices integrationServices() const;

  MainWindow& m_window;
  Engine& m_engine;
  std::string m_autostartFolder;
};

} // namespace vex
