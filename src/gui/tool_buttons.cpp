/*
 * Builds tool entries across several pages. They are a tray submenu with one action per ScanItems
 * entry, a record-count action that clicks the "getrec" button, and buttons on the bases,
 * extended-bases and antivirus-test pages. Record counting runs through the application's
 * operation runner and is dropped when the runner cannot be claimed; the other handlers run
 * directly. Scans and the scanner test start outside programs through StartProgram, using settings
 * read at click time.
 */
#include "gui/tool_buttons.h"

#include "antivirus/signature_test.h"
#include "gui/button_busy.h"
#include "app/application.h"
#include "gui/main_window.h"
#include "app/operation_runner.h"
#include "gui/page_builder.h"
#include "platform/program_start.h"
#include "maintenance/extended_bases.h"
#include "update/internet_update.h"

#include "platform/drives.h"
#include "platform/paths.h"

#include <QAction>
#include <QMenu>

#include <QPushButton>

#include <memory>

namespace vex {

ToolButtons::ToolButtons(MainWindow& window, Application& app)
    : QObject(&window), m_window(window), m_app(app),
      m_countItem(new QAction("Подсчет вирусных записей", this)), m_scannerMenu(new QMenu("Запустить антивирус")) {
  // Created without a parent, the menu is reparented to the window as a popup so the window
  // deletes it.
  m_scannerMenu->setParent(&window, Qt::Popup);
  m_scannerMenu->menuAction()->setObjectName("N16");
  for (const ScanItem& scan : ScanItems) {
    QAction* action = m_scannerMenu->addAction(scan.caption);
    action->setObjectName(scan.name);
    // The lambda holds a reference to the ScanItems entry, so the entry must outlive the action.
    connect(action, &QAction::triggered, this, [this, &scan] { startScan(scan); });
  }
  m_countItem->setObjectName("N21");
  connect(m_countItem, &QAction::triggered, this, [this] {
    // The tray action goes through the button's click, so it follows the same path as the button;
    // nothing happens when the button is missing.
    if (auto* count = m_window.findChild<QPushButton*>("getrec")) count->click();
  });
  connect(PageBuilder::addButton(m_window.pages(), BasesPage, "getrec", "Определить сейчас"), &QPushButton::clicked,
          this, &ToolButtons::countRecords);
  const auto button = [this](int page, const char* name, const char* caption, void (ToolButtons::*handler)()) {
    connect(PageBuilder::addButton(m_window.pages(), page, name, caption), &QPushButton::clicked, this,
            [this, handler, name] {
              // busy stays in scope for the whole handler; name is a pointer to the literal passed
              // in, so it stays valid.
              ButtonBusy busy(m_window.findChild<QPushButton*>(name));
              (this->*handler)();
            });
  };
  button(ExtendedBasesPage, "deln", "Удалить Nasty-базы", &ToolButtons::removeNasty);
  button(ExtendedBasesPage, "delr", "Удалить Risky-базы", &ToolButtons::removeRisky);
  button(AntivirusTestPage, "Button15", "Сигнатурный тест", &ToolButtons::testMonitor);
  button(AntivirusTestPage, "Button32", "Сигнатурный тест", &ToolButtons::testScanner);
}

void ToolButtons::countRecords() {
  // When the runner is already claimed the click is ignored without a message.
  if (!m_app.runner().tryClaim()) return;
  auto* button = m_window.findChild<QPushButton*>("getrec");
  button->setEnabled(false);
  // The counter is shared by the work and completion callbacks; -1 means that no count was found.
  auto count = std::make_shared<std::int64_t>(-1);
  m_app.runner().startClaimed(
      [services = m_app.recordCountServices(), settings = m_app.engine().settings.snapshot(), count] {
        const RecordCount counted = CountVirusRecords(services, settings);
        if (counted.gap == RecordCountGap::NoScanner) LogMissingScanner(services.log, counted);
        *count = counted.records;
        // True when a count was found; the completion ignores this flag and reads the shared
        // counter instead.
        return *count != -1;
      },
      [this, button, count](bool) {
        if (*count == -1)
          m_app.engine().dialogs.InfoBox("Не возможно определить кол-во записей в базах.", 255);
        else
          m_app.engine().dialogs.InfoBox("Кол-во записей в вирусных базах: " + std::to_string(*count), 0);
        button->setEnabled(true);
        emit recordsCounted(*count);
      });
}

void ToolButtons::startScan(const ScanItem& item) {
  const Settings& s = m_app.engine().settings;
  // The context is assembled at click time from settings and from the removable and optical drives
  // present at that moment.
  ScanContext context;
  context.antivirusFolder = s.text("avpath");
  context.consoleScanner = s.checked("consscan");
  context.scannerFindsDrives = s.checked("altdisk");
  context.localDrives = s.items("where");
  context.removableDrives = platform::drivesOfKind(platform::DriveKind::Removable);
  context.opticalDrives = platform::drivesOfKind(platform::DriveKind::Optical);
  // The programs of the operating system, and the file system that holds them.
  context.systemFolder = "/usr/";
  context.systemDrive = "/";
  // On an empty command the message depends only on the item's targets: Removable reports missing
  // removable drives, and every other target reports missing optical drives.
  if (const auto command = scanCommand(item, context))
    StartProgram(m_app.engine().log, *command, ShowNormal);
  else if (item.targets == ScanTargets::Removable)
    m_app.engine().dialogs.InfoBox("Съемные диски не найдены. Запуск отменен.", 254);
  else
    m_app.engine().dialogs.InfoBox("Компакт диски не найдены. Запуск отменен.", 254);
}

void ToolButtons::removeNasty() {
  removeNastyBases(m_app.engine().log, m_app.engine().folderRoutines, m_app.engine().settings.text("locbase"));
}

void ToolButtons::removeRisky() {
  removeRiskyBases(m_app.engine().log, m_app.engine().folderRoutines, m_app.engine().settings.text("locbase"));
}

// Returns the path of the written test file, or an empty string after telling the user why; both
// callers stop on empty.
std::string ToolButtons::writeTestFile() {
  const std::string folder = m_app.engine().folders().programDir;
  if (!m_app.engine().folderRoutines.PrepareFolder(folder)) {
    m_app.engine().dialogs.InfoBox("Проверка невозможна: запуск с носителя только для чтения.", 254);
    return {};
  }
  const std::string path = folder + SignatureTestFileName;
  if (writeSignatureTestFile(path)) return path;
  m_app.engine().dialogs.InfoBox("Невозможно создать файл проверки.\r\nДоступ запрещен.\r\nВозможно, заблокирован "
                           "антивирусным монитором.",
                           254);
  return {};
}

void ToolButtons::testMonitor() {
  const std::string path = writeTestFile();
  if (path.empty()) return;
  m_app.engine().dialogs.InfoBox("Образец тестовой сигнатуры создан: " + path +
                               "\r\nЕсли включен антивирусный монитор, должна последовать реакция антивируса.",
                           0);
}

void ToolButtons::testScanner() {
  const std::string path = writeTestFile();
  if (path.empty()) return;
  // The scanner command is built from the "avpath" and "consscan" settings, with the test file as
  // its target.
  StartProgram(m_app.engine().log, scannerCommandFor(m_app.engine().settings.text("avpath"), m_app.engine().settings.checked("consscan"), path),
               ShowNormal);
}

} // namespace vex
