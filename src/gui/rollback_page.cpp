/*
 * Adds two buttons to page 12 of the window's page stack and wires them to restoring or clearing
 * the saved rollback information. Each click builds a fresh RollbackStore from the application's
 * rollback services, so nothing about the store is kept between clicks. Both handlers first tell
 * the user when no information exists, then ask for confirmation with the store's time stamp
 * appended before they act.
 */
#include "gui/rollback_page.h"

#include "app/application.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"

#include <QPushButton>

namespace vex {

namespace {

constexpr const char* NoInformation = "Информация для восстановления не была создана.";

} // namespace

// The page is parented to the window, so Qt deletes it with the window; the buttons come from
// PageBuilder and only their clicked signals are kept here.
RollbackPage::RollbackPage(MainWindow& window, Application& app) : QObject(&window), m_window(window), m_app(app) {
  connect(PageBuilder::addButton(window.pages(), Page, "Button26", "Восстановить"), &QPushButton::clicked, this,
          &RollbackPage::restoreClick);
  connect(PageBuilder::addButton(window.pages(), Page, "Button27", "Очистить"), &QPushButton::clicked, this,
          &RollbackPage::clearClick);
}

// The stamp goes on a second line after CRLF, so a question "Restore?" is shown as "Restore?", a
// line break, then the sentence with the stamp.
std::string RollbackPage::withTimeStamp(const std::string& question, const RollbackStore& store) const {
  return question + "\r\nИнформация о восстановлении создана " + store.timeStamp() + ".";
}

void RollbackPage::restoreClick() {
  const RollbackStore store(m_app.rollbackServices());
  if (!store.infoExists()) {
    m_app.engine().dialogs.InfoBox(NoInformation, 254);
    return;
  }
  // Only an explicit Yes restores; the "autome" setting is read at the moment of the click and
  // passed to restore.
  if (m_app.engine().dialogs.AskDlg(withTimeStamp("Действительно восстановить старые файлы?", store),
                              Button::Yes | Button::No) == answer::Yes)
    store.restore(m_app.engine().settings.checked("autome"));
}

void RollbackPage::clearClick() {
  const RollbackStore store(m_app.rollbackServices());
  if (!store.infoExists()) {
    m_app.engine().dialogs.InfoBox(NoInformation, 254);
    return;
  }
  if (m_app.engine().dialogs.AskDlg(withTimeStamp("Действительно удалить информацию для восстановления?", store),
                              Button::Yes | Button::No) != answer::Yes)
    return;
  // clear reports whether it succeeded, and a failure gets its own message instead of a silent
  // return.
  if (store.clear())
    m_app.engine().dialogs.InfoBox("Информация удалена.", 0);
  else
    m_app.engine().dialogs.InfoBox("Информация не может быть удалена в данный момент.", 255);
}

} // namespace vex
