/*
 * Builds and wires the buttons of the multi-copy, dial-up, events, catalog, server and internet
 * pages of the main window. Most handlers keep their button disabled with ButtonBusy and pass
 * application settings and services to functions of the distribution layer. Results come back
 * either as dialog messages or as new values of named settings such as mdirs, ldirpath, run and
 * dir. Folders for the multi-copy list come as an offer object, which applyOffer turns into
 * ignoring, refusing, confirming or appending.
 */
#include "gui/distribution_pages.h"

#include "gui/button_busy.h"

#include "app/application.h"
#include "app/catalog_server.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "distribution/post_update.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "files/file_info.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace vex {
namespace {

// These are the tab indexes that PageBuilder::addButton places each button on.
constexpr int MultiCopyPage = 6;
constexpr int DialUpPage = 14;
constexpr int CatalogPage = 19;
constexpr int EventsPage = 28;

constexpr int InternetPage = 7;
constexpr int ServerPage = 18;

} // namespace

DistributionPages::DistributionPages(MainWindow& window, Application& app)
    : QObject(&window), m_window(window), m_app(app) {
  QTabWidget* pages = window.pages();
  auto* add = PageBuilder::addButton(pages, MultiCopyPage, "madd", "Добавить");
  // The menu's parent is the button, so Qt destroys the menu with it.
  auto* menu = new QMenu(add);
  menu->setObjectName("PopupMenu4");
  connect(menu->addAction("Обзор..."), &QAction::triggered, this, &DistributionPages::addBrowsedFolder);
  connect(menu->addAction("Указать вручную"), &QAction::triggered, this, &DistributionPages::addTypedFolder);
  // The menu opens just below the button's lower-left corner, mapped to screen coordinates.
  connect(add, &QPushButton::clicked, this, [add, menu] { menu->popup(add->mapToGlobal(QPoint(0, add->height()))); });
  connect(PageBuilder::addButton(pages, MultiCopyPage, "mdel", "Удалить"), &QPushButton::clicked, this,
          &DistributionPages::deleteFolder);
  connect(PageBuilder::addButton(pages, MultiCopyPage, "mtest", "Тест"), &QPushButton::clicked, this,
          &DistributionPages::backupCopies);
  connect(PageBuilder::addButton(pages, MultiCopyPage, "chkpath", "Проверить пути"), &QPushButton::clicked, this,
          &DistributionPages::checkPaths);
  connect(PageBuilder::addButton(pages, DialUpPage, "Button16", "Отключить все"), &QPushButton::clicked, this,
          &DistributionPages::disconnectAll);
  connect(PageBuilder::addButton(pages, EventsPage, "browse", "Найти..."), &QPushButton::clicked, this,
          &DistributionPages::chooseProgram);
  connect(PageBuilder::addButton(pages, CatalogPage, "brld", "Найти..."), &QPushButton::clicked, this,
          &DistributionPages::chooseCatalogFolder);
  connect(PageBuilder::addButton(pages, CatalogPage, "createhttpdir", "Создать каталог"), &QPushButton::clicked, this,
          [this] {
            // It shows the same messages as the catalog step of testServer.
            ButtonBusy busy(m_window.findChild<QPushButton*>("createhttpdir"));
            if (m_app.createCatalog())
              m_app.engine().dialogs.InfoBox("Каталог HTTP обновления успешно создан.", 0);
            else
              m_app.engine().dialogs.InfoBox("Ошибка при создании каталога HTTP обновления.", 255);
          });
  connect(PageBuilder::addButton(pages, ServerPage, "mimebuild", "Обновить MIME-кэш"), &QPushButton::clicked, this,
          &DistributionPages::rebuildMime);
  connect(PageBuilder::addButton(pages, ServerPage, "testserv", "Проверить сервер"), &QPushButton::clicked, this,
          &DistributionPages::testServer);
  connect(PageBuilder::addButton(pages, InternetPage, "Button42", "Локальный"), &QPushButton::clicked, this, [this] {
    const int port = m_app.server().running() ? m_app.server().port()
                                              : serverPortOf(m_app.engine().settings.text("_lochttpport"));
    m_app.engine().settings.setText("dir", "http://localhost:" + std::to_string(port) + "/");
  });
}

void DistributionPages::chooseCatalogFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь", m_app.engine().settings.text("ldirpath"));
  if (chosen.empty()) return;
  // ldirpath changes only when acceptCatalogFolder approves the folder, and it is stored with a
  // trailing delimiter.
  if (acceptCatalogFolder(chosen, m_app.engine().settings, m_app.engine().folderRoutines, m_app.engine().dialogs))
    m_app.engine().settings.setText("ldirpath", platform::withTrailingDelimiter(chosen));
}

// The program run after a successful update: the scanner of the anti-virus is proposed.
void DistributionPages::chooseProgram() {
  const std::string bases = platform::withoutTrailingDelimiter(m_app.engine().settings.text("locbase"));
  const std::string scanner = platform::withTrailingDelimiter(bases) + "drweb32w.exe";
  // The dialog starts at "/" when the bases folder is missing, at the scanner when it exists
  // there, and at the bases folder otherwise.
  const std::string start = !isFolder(bases) ? "/" : entryExists(scanner) ? scanner : bases;
  const QString chosen = m_window.chooseFile("", QString::fromStdString(start), "* (*)", false);
  if (!chosen.isEmpty()) m_app.engine().settings.setText("run", chosen.toStdString());
}

void DistributionPages::backupCopies() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("mtest"));
  // The "Тест" button runs the backup copies once, using the current settings.
  makeBackupCopies(m_app.multiCopyServices(), m_app.engine().settings);
}

void DistributionPages::checkPaths() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("chkpath"));
  // The checked list replaces mdirs as a whole.
  m_app.engine().settings.setItems("mdirs", checkMultiCopyPaths(m_app.multiCopyServices(), m_app.engine().settings));
}

void DistributionPages::applyOffer(const FolderOffer& offer) {
  // Ignore and Refuse leave mdirs untouched. Confirm appends only after Ok, and Append adds
  // without asking. In both cases the offer's entry, not its message, is appended at the end.
  switch (offer.action) {
  case FolderOffer::Action::Ignore: return;
  case FolderOffer::Action::Refuse: m_app.engine().dialogs.InfoBox(offer.message, 255); return;
  case FolderOffer::Action::Confirm:
    if (m_app.engine().dialogs.AskDlg(offer.message, Button::Ok | Button::Cancel) != answer::Ok) return;
    break;
  case FolderOffer::Action::Append: break;
  }
  auto items = m_app.engine().settings.items("mdirs");
  items.push_back(offer.entry);
  m_app.engine().settings.setItems("mdirs", std::move(items));
}

void DistributionPages::addBrowsedFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь", m_app.engine().settings.text("locbase"));
  if (chosen.empty()) return;
  // PrepareFolder is passed as the folder check, so if the offer calls it, the folder is created
  // when missing and a probe file is written and removed in it.
  applyOffer(offerBrowsedFolder(chosen, m_app.engine().settings.items("mdirs"), m_app.engine().settings.text("locbase"),
                                [this](const std::string& folder) { return m_app.engine().folderRoutines.PrepareFolder(folder); }));
}

void DistributionPages::addTypedFolder() {
  // An empty answer is still passed on, and offerTypedFolder decides what it means.
  const std::string typed = m_app.engine().dialogs.AskInput("Каталоги копирования", "Путь", "");
  applyOffer(offerTypedFolder(typed, m_app.engine().settings.items("mdirs"), m_app.engine().settings.text("locbase"),
                              [this](const std::string& folder) { return m_app.engine().folderRoutines.PrepareFolder(folder); }));
}

void DistributionPages::deleteFolder() {
  auto* combo = m_window.findChild<QComboBox*>("mdirs");
  auto items = m_app.engine().settings.items("mdirs");
  // The index comes from the combo box. With no combo, no selection, or an index past the end of
  // the settings list, nothing is removed.
  const int selected = combo ? combo->currentIndex() : -1;
  if (selected < 0 || selected >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + selected);
  m_app.engine().settings.setItems("mdirs", std::move(items));
}

void DistributionPages::disconnectAll() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button16"));
  // Results are written to the engine log; no dialog is shown.
  disconnectAllDialUp(m_app.engine().log);
}

void DistributionPages::rebuildMime() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("mimebuild"));
  // Button mimebuild rebuilds the server's MIME cache.
  m_app.server().rebuildMime();
}

void DistributionPages::testServer() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("testserv"));
  Engine& engine = m_app.engine();
  // With the server running, the catalog is rebuilt first, and the local root then opens whatever
  // the result. The URL uses the _lochttpport text, not the running server's port, which Button42
  // uses.
  if (m_app.server().running()) {
    if (m_app.createCatalog())
      engine.dialogs.InfoBox("Каталог HTTP обновления успешно создан.", 0);
    else
      engine.dialogs.InfoBox("Ошибка при создании каталога HTTP обновления.", 255);
    platform::openUrl("http://localhost:" + engine.settings.text("_lochttpport") + "/");
  } else {
    // Nothing is restarted here; the message only tells the user that a restart is needed.
    engine.dialogs.InfoBox("Сервер не запущен. Требуется перезапуск Vexbase.", 254);
  }
}

} // namespace vex
