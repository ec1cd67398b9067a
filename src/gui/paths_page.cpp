/*
 * Runs the window's search for anti-virus installations and the folder choosers of the paths
 * pages. The constructor adds the page buttons through PageBuilder::addButton() and wires them,
 * and the sresults list, to the handlers. startSearch() runs the search on a worker thread that
 * only gets values copied from the settings. Each found line and the final state are posted back
 * queued, so addSearchResult() and setSearchState() run on the GUI thread. m_stop is shared with
 * the worker: stopSearch() sets it, and the destructor sets it and joins the thread.
 */
#include "gui/paths_page.h"

#include "app/engine.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "update/download_queue.h"
#include "files/file_info.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>

namespace vex {

namespace {

// A folder that holds one of the anti-virus's scanners, not just a program built on its engine.
bool holdsScanner(const std::string& folder) {
  static const std::vector<std::string> scanners = {"drweb32w.exe", "drwebwcl.exe", "drweb386.exe"};
  // The error_code overload leaves the iterator at its end when the folder cannot be read, so a
  // missing folder yields false instead of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(platform::nativePath(folder), ec))
    if (listed(scanners, entry.path().filename().string())) return true;
  return false;
}

} // namespace

PathsPage::PathsPage(MainWindow& window, Engine& engine) : QObject(&window), m_window(window), m_engine(engine) {
  // Adds a named button to the given page and connects its click to a member handler. It returns
  // the button so the caller can adjust it, as sstop is disabled until a search starts.
  const auto button = [this](int page, const char* name, const char* caption, void (PathsPage::*handler)()) {
    auto* added = PageBuilder::addButton(m_window.pages(), page, name, caption);
    connect(added, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return added;
  };
  button(Page, "Button2", "..", &PathsPage::chooseBasesFolder);
  button(Page, "findweb", "Определить", &PathsPage::startSearch);
  button(Page, "sstop", "Стоп", &PathsPage::stopSearch)->setEnabled(false);
  button(ProgramPage, "avscanbrowse", "Найти..", &PathsPage::chooseProgramFolder);
  button(LanPage, "Button1", "..", &PathsPage::chooseServerFolder);
  if (auto* results = window.findChild<QListWidget*>("sresults")) {
    connect(results, &QListWidget::itemClicked, this, &PathsPage::adoptSelected);
    connect(results, &QListWidget::itemDoubleClicked, this, &PathsPage::adoptSelected);
  }
}

PathsPage::~PathsPage() {
  m_stop = true;
  if (m_search.joinable()) m_search.join();
}

void PathsPage::setSearchState(bool finished) {
  // Found means sresults holds at least one line. While a search runs, the search inputs are
  // disabled and only sstop is enabled; finishing reverses this and, when nothing was found, shows
  // a message.
  const bool found = !m_engine.settings.items("sresults").empty();
  const auto status = [this](int panel, const char* text) {
    m_window.setStatus(panel, QString::fromStdString(m_engine.translit.Translit(text)));
  };
  status(0, finished ? "Поиск завершен" : "Поиск продолжается");
  status(1, !finished ? "Ждите завершения" : found ? "Антивирус найден." : "Антивирус не найден.");
  for (const char* name : {"where", "sresults", "findweb", "fullsearch", "advs"})
    if (auto* widget = m_window.findChild<QWidget*>(name)) widget->setEnabled(finished);
  if (auto* stop = m_window.findChild<QWidget*>("sstop")) stop->setEnabled(!finished);
  if (finished && !found) m_engine.dialogs.InfoBox("Антивирус DrWeb не найден на диске.", 0);
}

void PathsPage::addSearchResult(const std::string& line) {
  std::vector<std::string> lines = m_engine.settings.items("sresults");
  // A line already in the list is not added twice, though each report is still logged.
  if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
    lines.push_back(line);
    m_engine.settings.setItems("sresults", std::move(lines));
  }
  m_engine.log.WriteLog("Файл drweb32w.exe успешно найден в каталоге " + line + ".", kind::NoError, 1);
}

void PathsPage::startSearch() {
  // A previous worker must be joined before m_search is reassigned, since assigning to a joinable
  // std::thread terminates the program.
  if (m_search.joinable()) m_search.join();
  setSearchState(false);
  m_engine.settings.setItems("sresults", {});
  m_stop = false;
  // Settings are read here on the GUI thread and captured by value, so the worker never reads
  // them.
  const std::string root = m_engine.settings.text("where");
  const SearchTarget target = m_engine.settings.checked("advs") ? SearchTarget::Engine : SearchTarget::Scanner;
  const bool all = m_engine.settings.checked("fullsearch");
  m_search = std::thread([this, root, target, all] {
    searchInstallations(root, target, all, m_stop, [this](const std::string& line) {
      QMetaObject::invokeMethod(this, [this, line] { addSearchResult(line); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(this, [this] {
      setSearchState(true);
      emit searchFinished();
    }, Qt::QueuedConnection);
  });
}

void PathsPage::stopSearch() { m_stop = true; }

void PathsPage::adoptSelected() {
  Settings& s = m_engine.settings;
  const auto& lines = s.items("sresults");
  // A negative index or one past the list leaves everything unchanged.
  const int selected = s.itemIndex("sresults");
  if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
  const std::string& line = lines[static_cast<std::size_t>(selected)];
  // A line is split at its first "->": the part before is the folder and the part after is the
  // version, so "X->450" gives folder X and version 450. Without an arrow, substr(0, npos) takes
  // the whole line and the version is empty.
  const std::size_t arrow = line.find("->");
  const std::string folder = platform::withTrailingDelimiter(line.substr(0, arrow));
  // Confirmation is asked only when the folder holds none of the scanner files and differs from
  // the current locbase; cancelling leaves all settings as they were.
  if (!holdsScanner(folder) && folder != s.text("locbase") &&
      m_engine.dialogs.AskDlg("По указанному пути, судя по всему, находится не антивирус, а программа, использующая "
                              "ядро DrWeb. Вы уверены, что хотите изменить настойки на путь '" +
                                  folder + "' вместо '" + s.text("locbase") + "'?",
                              Button::Ok | Button::Cancel) != answer::Ok)
    return;
  s.setText("locbase", folder);
  s.setText("run", folder + "drweb32w.exe");
  const std::string version = arrow == std::string::npos ? std::string() : line.substr(arrow + 2);
  // The version is offered only when it differs from _ver and is not "432".
  if (version != s.text("_ver") && version != "432" &&
      m_engine.dialogs.AskDlg("Изменить настойки на версию '" + version + "' вместо версии '" + s.text("_ver") + "'?",
                              Button::Ok | Button::Cancel) == answer::Ok)
    s.setText("_ver", version);
}

void PathsPage::chooseBasesFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь:", m_engine.settings.text("locbase"));
  if (chosen.empty()) return;
  // A folder PrepareFolder rejects is never stored; a folder without drwebase.vdb is stored only
  // after the user confirms.
  if (!m_engine.folderRoutines.PrepareFolder(chosen)) {
    m_engine.dialogs.InfoBox("Указан неверный каталог. Нет доступа для записи.", 255);
    return;
  }
  const std::string folder = platform::withTrailingDelimiter(chosen);
  if (entryExists(folder + "drwebase.vdb") ||
      m_engine.dialogs.AskDlg("Скорее всего, каталог баз антивируса указан не верно. Вы уверены?",
                              Button::Ok | Button::Cancel) == answer::Ok)
    m_engine.settings.setText("locbase", folder);
}

void PathsPage::chooseProgramFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь", m_engine.settings.text("avpath"));
  if (!chosen.empty()) m_engine.settings.setText("avpath", platform::withTrailingDelimiter(chosen));
}

void PathsPage::chooseServerFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь:", m_engine.settings.text("netbase"));
  if (!chosen.empty()) m_engine.settings.setText("netbase", platform::withTrailingDelimiter(chosen));
}

} // namespace vex
