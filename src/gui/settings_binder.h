#pragma once

#include "settings/settings.h"

#include <QObject>

#include <functional>
#include <string>
#include <unordered_map>

class QWidget;

namespace vex {

// Keeps the window's input widgets and the settings in step, by object name: what the user
// changes goes into the settings, and what the settings change (a load, an import, a rule)
// shows in the widgets. After every change the window's enabling is applied again, so a
// loaded window looks as a clicked one would. The choices of a fixed list show through
// shown (the transliteration); what the settings keep is the choice itself.
class SettingsBinder : public QObject {
  Q_OBJECT

public:
  using Shown = std::function<std::string(const std::string&)>;
  SettingsBinder(QWidget* root, Settings& settings, Shown shown, std::function<void()> afterChange);
  ~SettingsBinder() override;

  // Shows every control's state, as after a load.
  void showAll();

private:
  void bind(const ControlSpec& spec);
  // The control of a setting, looked up by its name once when it is bound; later by the
  // table of bound controls.
  template <class Control>
  Control* found(const std::string& key, const QString& objectName);
  template <class Control>
  Control* bound(const std::string& key) const;
  void show(const std::string& name);

  QWidget* m_root;
  Settings& m_settings;
  Shown m_shown;
  std::function<void()> m_afterChange;
  bool m_showing = false; // widgets being set from the settings: their signals are ours
  int m_listener = 0;
  std::unordered_map<std::string, QObject*> m_controls;
};

} // namespace vex
