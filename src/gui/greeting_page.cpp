/*
 * Adds the greeting page's buttons. These are the anecdote button, the greeting test, and one
 * information button per Helps entry that tells where to get the named data file. startUp must run
 * once the data folder is known. It enables each information button only while its checked file is
 * missing, and each greeting option box only while its data file is present. The greeting test
 * writes into the cleared log pane and shows the pane's text in a box.
 */
#include "gui/greeting_page.h"

#include "gui/button_busy.h"
#include "app/application.h"
#include "app/greeter.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "core/build_info.h"
#include "files/file_info.h"
#include "settings/greeting_options.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTextBrowser>

namespace vex {

namespace {

// The information buttons beside the options: the data file each one names.
struct DataFileHelp {
  const char* button;
  // The file whose presence decides the button's state; it can differ from the file the message
  // names.
  const char* checkedFile; // enabled while this file is missing
  const char* namedFile;
};
// Button34 and Button35 name dates.edt and birthdays.edt but follow russian.cdt, so they are
// disabled whenever russian.cdt exists.
constexpr DataFileHelp Helps[] = {{"Button20", "anecs.dat", "anecs.dat"},
                                  {"Button33", "russian.cdt", "russian.cdt"},
                                  {"Button34", "russian.cdt", "dates.edt"},
                                  {"Button35", "russian.cdt", "birthdays.edt"},
                                  {"Button36", "saints.edt", "saints.edt"}};

} // namespace

GreetingPage::GreetingPage(MainWindow& window, Application& app) : QObject(&window), m_window(window), m_app(app) {
  connect(PageBuilder::addButton(window.pages(), Page, "anecd", "Случайный анекдот"), &QPushButton::clicked, this,
          &GreetingPage::showAnecdote);
  connect(PageBuilder::addButton(window.pages(), Page, "Button37", "Тестировать приветствие"), &QPushButton::clicked,
          this, &GreetingPage::testGreeting);
  for (const DataFileHelp& help : Helps)
    connect(PageBuilder::addButton(window.pages(), Page, help.button, "--"), &QPushButton::clicked, this, [this, help] {
      m_app.engine().dialogs.InfoBox(std::string("Для этой функции нужен файл данных \"") + help.namedFile +
                                   "\". Его можно взять на странице программы " + build::HomePage +
                                   " и положить в каталог программы.",
                               0);
    });
}

void GreetingPage::startUp() {
  const std::string& folder = m_app.engine().folders().dataFolder();
  for (const DataFileHelp& help : Helps)
    if (auto* button = m_window.findChild<QPushButton*>(help.button)) button->setEnabled(!entryExists(folder + help.checkedFile));
  // The availability of the data files is fixed for the run.
  for (const GreetingOption& option : GreetingOptions)
    if (auto* box = m_window.findChild<QCheckBox*>(QString::fromUtf8(option.control.data(), option.control.size())))
      box->setEnabled(entryExists(folder + std::string(option.dataFile)));
}

void GreetingPage::showAnecdote() {
  // An empty result means the anecdote module is unavailable, reported with style 254 instead of
  // the text.
  if (const auto text = m_app.greeter().anecdote())
    m_app.engine().dialogs.InfoBox(*text, 0);
  else
    m_app.engine().dialogs.InfoBox("Модуль в данный момент не доступен. Перезапустите программу.", 254);
}

void GreetingPage::testGreeting() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button37"));
  // Clearing first makes the pane hold only the test greeting when it is read back below.
  m_window.clearLog();
  m_app.greeter().writeGreeting(m_app.engine().settings);
  // Handles pending events so that output delivered through the event loop reaches the pane before
  // its text is taken.
  QCoreApplication::processEvents();
  if (auto* pane = m_window.findChild<QTextBrowser*>("logwindow"))
    m_app.engine().dialogs.InfoBox(pane->toPlainText().toStdString(), 0);
}

} // namespace vex
