/*
 * Adds buttons to pages that already exist in the main window's tab widget and connects each one
 * to a handler that works on the Engine's settings and services. The multi-copy folders live in
 * the "mdirs" settings item: the add and delete handlers read the whole list, change it and write
 * it back. catalogServices bundles engine parts with a catalog folder and a MIME lookup that are
 * given from outside, so both setters must run before a catalog is built. Most handlers hold a
 * ButtonBusy on their own button, which they find again by object name, for as long as they work.
 */
#include "app/distribution_pages.h"

#include "app/button_busy.h"

#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "distribution/post_update.h"
#include "platform/paths.h"
#include "files/file_info.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace vex {
namespace {

// These are indexes into the main window's QTabWidget: each button lands on whatever page stands
// at that index.
constexpr int MultiCopyPage = 6;
constexpr int DialUpPage = 14;
constexpr int CatalogPage = 19;
constexpr int EventsPage = 28;

} // namespace

DistributionPages::DistributionPages(MainWindow& window, Engine& engine)
    : QObject(&window), m_window(window), m_engine(engine) {
  QTabWidget* pages = window.pages();
  auto* add = PageBuilder::addButton(pages, MultiCopyPage, "madd", "Добавить");
  // The menu is a child of the button, so it is destroyed together with it.
  auto* menu = new QMenu(add);
  menu->setObjectName("PopupMenu4");
  connect(menu->addAction("Обзор..."), &QAction::triggered, this, &DistributionPages::addBrowsedFolder);
  connect(menu->addAction("Указать вручную"), &QAction::triggered, this, &DistributionPages::addTypedFolder);
  // The point (0, height) is the button's bottom-left corner, so the menu opens just below the
  // button.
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
            // The name given here must match the one passed to addButton, or the button is not
            // found.
            ButtonBusy busy(m_window.findChild<QPushButton*>("createhttpdir"));
            if (createCatalog())
              m_engine.dialogs.InfoBox("Каталог HTTP обновления успешно создан.", 0);
            else
              m_engine.dialogs.InfoBox("Ошибка при создании каталога HTTP обновления.", 255);
          });
}

MultiCopyServices DistributionPages::multiCopyServices() const {
  // copier() is called each time, so options set later through fixCopyOptions reach every later
  // copy.
  return {m_engine.ui, m_engine.log, m_engine.dialogs, m_engine.translit, m_engine.copier(), m_engine.folderRoutines};
}

CatalogServices DistributionPages::catalogServices() const {
  // The folder and lookup are copied at the time of the call, so before setCatalogDir and
  // setMimeTypeOf have run they are empty.
  return {m_engine.ui,       m_engine.log,   m_engine.dialogs,         m_engine.translit,
          m_engine.checksum, m_engine.folderRoutines, m_engine.copier(), m_catalogDir,
          m_mimeTypeOf};
}

bool DistributionPages::createCatalog() {
  // Unlike the build that the server starts, this one runs on the calling thread and reads the
  // live settings.
  return BuildLocalCatalog(catalogServices(), m_engine.settings, m_engine.settings.text("_ver"), -1);
}

void DistributionPages::chooseCatalogFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь", m_engine.settings.text("ldirpath"));
  // A cancelled dialog returns an empty path, and the setting stays as it was.
  if (chosen.empty()) return;
  // The folder is stored, with a trailing delimiter, only when acceptCatalogFolder approves it.
  if (acceptCatalogFolder(chosen, m_engine.settings, m_engine.folderRoutines, m_engine.dialogs))
    m_engine.settings.setText("ldirpath", platform::withTrailingDelimiter(chosen));
}

// The program run after a successful update: the scanner of the anti-virus is proposed.
void DistributionPages::chooseProgram() {
  const std::string bases = platform::withoutTrailingDelimiter(m_engine.settings.text("locbase"));
  const std::string scanner = platform::withTrailingDelimiter(bases) + "drweb32w.exe";
  // For locbase "/opt/drweb/" the folder is "/opt/drweb". The dialog opens at "/" if that folder
  // is missing, at "/opt/drweb/drweb32w.exe" if the scanner exists, and otherwise at the folder
  // itself.
  const std::string start = !isFolder(bases) ? "/" : entryExists(scanner) ? scanner : bases;
  const QString chosen = m_window.chooseFile("", QString::fromStdString(start), "* (*)", false);
  if (!chosen.isEmpty()) m_engine.settings.setText("run", chosen.toStdString());
}

void DistributionPages::backupCopies() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("mtest"));
  makeBackupCopies(multiCopyServices(), m_engine.settings);
}

void DistributionPages::checkPaths() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("chkpath"));
  // The checked list replaces "mdirs" as a whole.
  m_engine.settings.setItems("mdirs", checkMultiCopyPaths(multiCopyServices(), m_engine.settings));
}

void DistributionPages::applyOffer(const FolderOffer& offer) {
  // Ignore changes nothing, Refuse only shows the message, Confirm appends once the user presses
  // Ok, and Append appends without asking.
  switch (offer.action) {
  case FolderOffer::Action::Ignore: return;
  case FolderOffer::Action::Refuse: m_engine.dialogs.InfoBox(offer.message, 255); return;
  case FolderOffer::Action::Confirm:
    if (m_engine.dialogs.AskDlg(offer.message, Button::Ok | Button::Cancel) != answer::Ok) return;
    break;
  case FolderOffer::Action::Append: break;
  }
  // The entry goes to the end of the list, and the list is not searched for it again here.
  auto items = m_engine.settings.items("mdirs");
  items.push_back(offer.entry);
  m_engine.settings.setItems("mdirs", std::move(items));
}

void DistributionPages::addBrowsedFolder() {
  const std::string chosen = m_window.chooseFolder("Укажите нужный путь", m_engine.settings.text("locbase"));
  if (chosen.empty()) return;
  // The PrepareFolder call is passed in so that the offer functions can prepare the folder through
  // the engine's folder routines.
  applyOffer(offerBrowsedFolder(chosen, m_engine.settings.items("mdirs"), m_engine.settings.text("locbase"),
                                [this](const std::string& folder) { return m_engine.folderRoutines.PrepareFolder(folder); }));
}

void DistributionPages::addTypedFolder() {
  // Whatever was typed, an empty string included, goes to offerTypedFolder, which decides what to
  // offer.
  const std::string typed = m_engine.dialogs.AskInput("Каталоги копирования", "Путь", "");
  applyOffer(offerTypedFolder(typed, m_engine.settings.items("mdirs"), m_engine.settings.text("locbase"),
                              [this](const std::string& folder) { return m_engine.folderRoutines.PrepareFolder(folder); }));
}

void DistributionPages::deleteFolder() {
  auto* combo = m_window.findChild<QComboBox*>("mdirs");
  auto items = m_engine.settings.items("mdirs");
  // The combo's index is used as an index into "mdirs", which relies on the combo showing that
  // list in the same order. Without a combo the index is -1, so nothing is deleted.
  const int selected = combo ? combo->currentIndex() : -1;
  if (selected < 0 || selected >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + selected);
  m_engine.settings.setItems("mdirs", std::move(items));
}

void DistributionPages::disconnectAll() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button16"));
  disconnectAllDialUp(m_engine.log);
}

} // namespace vex
