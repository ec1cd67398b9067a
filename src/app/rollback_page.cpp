/*
 * Puts restore and clear buttons on the rollback page and wires a RollbackStore into an internet
 * update's hooks. All four hooks share one store through a shared_ptr: prepare opens it, save
 * records a replaced file, close finishes it with the installed list, and offer asks the user
 * whether to restore the old files. The buttons instead build a fresh store from the same services
 * each time and stop with a notice when no information exists.
 */
#include "app/rollback_page.h"

#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "platform/paths.h"
#include "settings/date_time_text.h"
#include "update/internet_update.h"
#include "update/pending_replacements.h"

#include <QPushButton>

namespace vex {

namespace {

constexpr const char* NoInformation = "Информация для восстановления не была создана.";

} // namespace

RollbackPage::RollbackPage(MainWindow& window, Engine& engine) : QObject(&window), m_window(window), m_engine(engine) {
  connect(PageBuilder::addButton(window.pages(), Page, "Button26", "Восстановить"), &QPushButton::clicked, this,
          &RollbackPage::restoreClick);
  connect(PageBuilder::addButton(window.pages(), Page, "Button27", "Очистить"), &QPushButton::clicked, this,
          &RollbackPage::clearClick);
}

// Every store gets the same services: the log, dialogs, folder routines, a copier, the rollback
// folder and the pending-replacements file in the settings folder.
RollbackServices RollbackPage::services() const {
  return {m_engine.log,
          m_engine.dialogs,
          m_engine.folderRoutines,
          m_engine.copier(),
          platform::rollbackStoreDir(),
          m_engine.settingsDir() + PendingReplacements::FileName};
}

std::string RollbackPage::withTimeStamp(const std::string& question, const RollbackStore& store) const {
  return question + "\r\nИнформация о восстановлении создана " + store.timeStamp() + ".";
}

void RollbackPage::addTo(UpdateHooks& hooks) {
  // One store per addTo call, kept alive by every hook lambda that captures it.
  auto store = std::make_shared<RollbackStore>(services());
  hooks.rollbackPrepare = [this, store] {
    if (store->prepare(localDateTimeNow())) return true;
    // Switched off for good: the setting is saved so at exit.
    QMetaObject::invokeMethod(&m_window, [this] { m_engine.settings.setChecked("xroll", false); }, Qt::QueuedConnection);
    return false;
  };
  hooks.rollbackSave = [store](const std::string& name, const std::string& source, const std::string& destination) {
    store->save(name, source, destination);
  };
  hooks.rollbackClose = [store](const std::vector<std::string>& installed) { store->close(installed); };
  // autome is read when the hooks are built, so a later change does not reach this run.
  hooks.rollbackOffer = [this, store, autoSchedule = m_engine.settings.checked("autome")] {
    // Without stored information there is nothing to offer, and no question is asked.
    if (!store->infoExists()) return false;
    if (m_engine.dialogs.AskDlg(withTimeStamp("Кол-во записей в базах уменьшилось. Восстановить старые файлы?", *store),
                                Button::Yes | Button::No) != answer::Yes)
      return false;
    // The hook returns the restore's result; a No answer gives false.
    return store->restore(autoSchedule);
  };
}

void RollbackPage::restoreClick() {
  const RollbackStore store(services());
  // With no stored information the user only gets a notice and is not asked anything.
  if (!store.infoExists()) {
    m_engine.dialogs.InfoBox(NoInformation, 254);
    return;
  }
  if (m_engine.dialogs.AskDlg(withTimeStamp("Действительно восстановить старые файлы?", store),
                              Button::Yes | Button::No) == answer::Yes)
    store.restore(m_engine.settings.checked("autome"));
}

void RollbackPage::clearClick() {
  const RollbackStore store(services());
  // The same check as for restoring, before the question.
  if (!store.infoExists()) {
    m_engine.dialogs.InfoBox(NoInformation, 254);
    return;
  }
  if (m_engine.dialogs.AskDlg(withTimeStamp("Действительно удалить информацию для восстановления?", store),
                              Button::Yes | Button::No) != answer::Yes)
    return;
  // A failed clear gets its own notice.
  if (store.clear())
    m_engine.dialogs.InfoBox("Информация удалена.", 0);
  else
    m_engine.dialogs.InfoBox("Информация не может быть удалена в данный момент.", 255);
}

} // namespace vex
