/*
 * Adds the anecdote button, the greeting test button and one information button per entry of Helps
 * to page 21 of the main window. startUp finds those buttons by object name, so it only has effect
 * after the constructor has added them. It enables each information button only while its checked
 * file is missing from the program folder, and it records whether anecs.dat is there; anecdote()
 * and showAnecdote rely on that flag. testGreeting writes the greeting into the log pane and then
 * shows the pane's text in a box.
 */
#include "app/greeting_page.h"

#include "app/button_busy.h"
#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "core/build_info.h"
#include "files/file_info.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTextBrowser>

#include <ctime>
#include <random>

namespace vex {

namespace {

// The information buttons beside the options: the data file each one names.
struct DataFileHelp {
  // Object name of the button, also used by startUp to find it again.
  const char* button;
  const char* checkedFile; // enabled while this file is missing
  // The file the box tells the user to fetch. For Button34 and Button35 it differs from
  // checkedFile, so those buttons follow the presence of russian.cdt while naming another file.
  const char* namedFile;
};
constexpr DataFileHelp Helps[] = {{"Button20", "anecs.dat", "anecs.dat"},
                                  {"Button33", "russian.cdt", "russian.cdt"},
                                  {"Button34", "russian.cdt", "dates.edt"},
                                  {"Button35", "russian.cdt", "birthdays.edt"},
                                  {"Button36", "saints.edt", "saints.edt"}};

} // namespace

GreetingPage::GreetingPage(MainWindow& window, Engine& engine) : QObject(&window), m_window(window), m_engine(engine) {
  connect(PageBuilder::addButton(window.pages(), Page, "anecd", "Случайный анекдот"), &QPushButton::clicked, this,
          &GreetingPage::showAnecdote);
  connect(PageBuilder::addButton(window.pages(), Page, "Button37", "Тестировать приветствие"), &QPushButton::clicked,
          this, &GreetingPage::testGreeting);
  for (const DataFileHelp& help : Helps)
    connect(PageBuilder::addButton(window.pages(), Page, help.button, "--"), &QPushButton::clicked, this, [this, help] {
      m_engine.dialogs.InfoBox(std::string("Для этой функции нужен файл данных \"") + help.namedFile +
                                   "\". Его можно взять на странице программы " + build::HomePage +
                                   " и положить в каталог программы.",
                               0);
    });
}

void GreetingPage::startUp() {
  const std::string& folder = m_engine.folders().programDir;
  m_anecdotes = entryExists(folder + "anecs.dat");
  for (const DataFileHelp& help : Helps)
    if (auto* button = m_window.findChild<QPushButton*>(help.button)) button->setEnabled(!entryExists(folder + help.checkedFile));
}

// Uniform over 0 to count-1, seeded from std::random_device on every call, so count must be at
// least 1.
int GreetingPage::pick(int count) {
  std::random_device source;
  return std::uniform_int_distribution<int>(0, count - 1)(source);
}

void GreetingPage::writeGreeting(const Settings& settings) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  WriteGreeting(m_engine.log, settings, m_engine.folders().programDir,
                {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                pick);
}

std::optional<std::string> GreetingPage::anecdote() const {
  if (!m_anecdotes) return std::nullopt;
  // The flag reflects the folder as it was at startUp, not as it is now.
  return RandomAnecdote(m_engine.folders().programDir + "anecs.dat", pick);
}

void GreetingPage::showAnecdote() {
  if (const auto text = anecdote())
    m_engine.dialogs.InfoBox(*text, 0);
  else
    m_engine.dialogs.InfoBox("Модуль в данный момент не доступен. Перезапустите программу.", 254);
}

void GreetingPage::testGreeting() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button37"));
  // The pane is cleared first, so the box shows only the text this test writes.
  m_window.clearLog();
  writeGreeting(m_engine.settings);
  // Pending events are handled before the pane is read, so output that reaches the pane through
  // the event queue is included.
  QCoreApplication::processEvents();
  if (auto* pane = m_window.findChild<QTextBrowser*>("logwindow"))
    m_engine.dialogs.InfoBox(pane->toPlainText().toStdString(), 0);
}

} // namespace vex
