/*
 * Builds the program's main window and routes the engine's output into it: a page list box and
 * page menu above a tab widget of setting pages, a status bar with two text panels and a progress
 * bar, a sliding notice, and the tray menu's commands. The constructor builds the frame, then the
 * pages from the settings controls, then the extras inserted into those pages, and only then
 * creates the binder, tray agent and page helpers, handing each the finished window. Engine output
 * arrives as QtUiPort signals and goes to the log pane, status panels, progress bar and notice.
 * Page changes from tabs, list box, menu, keys and cross-link labels meet in jumpToPage and
 * pcChange, which block signals so the tabs and the box stay in step without feeding back.
 */
#include "gui/main_window.h"

#include "app/application.h"
#include "gui/archive_page.h"
#include "app/operation_runner.h"
#include "app/time_sync_frame.h"
#include "app/update_frame.h"
#include "gui/autostart_pages.h"
#include "gui/distribution_pages.h"
#include "gui/greeting_page.h"
#include "gui/enabling_rules.h"
#include "gui/internet_pages.h"
#include "gui/list_editors.h"
#include "gui/log_pane.h"
#include "gui/notification_popup.h"
#include "gui/page_builder.h"
#include "app/page_table.h"
#include "gui/paths_page.h"
#include "gui/rollback_page.h"
#include "gui/schedule_page.h"
#include "gui/settings_binder.h"
#include "gui/shutdown_page.h"
#include "gui/speech_page.h"
#include "gui/time_sync_page.h"
#include "gui/tool_buttons.h"
#include "gui/tray_agent.h"
#include "core/build_info.h"
#include "settings/startup_values.h"
#include "files/file_info.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vex {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Linear search of the CrossLinks table by object name. A name not in the table gives nullptr,
// which is how both the filter installation and eventFilter tell cross-link labels from ordinary
// ones.
const CrossLink* crossLinkNamed(const QString& name) {
  for (const CrossLink& link : CrossLinks)
    if (name == link.name) return &link;
  return nullptr;
}

// A control of a form row goes with its caption, so no caption stands without its field.
void showWithLabel(QWidget* widget, bool visible) {
  // QFormLayout::indexOf gives -1 for a widget that is not an item of that form, for example one
  // nested inside a row's container widget; such a widget is toggled alone and its row stays.
  QWidget* parent = widget->parentWidget();
  auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr;
  if (form && form->indexOf(widget) >= 0)
    form->setRowVisible(widget, visible);
  else
    widget->setVisible(visible);
}

// Edits and lists show by their background whether they can be used.
void paintEnabled(QWidget* widget, bool enabled) {
  // Only line edits, combo boxes and list widgets are repainted; buttons and check boxes show
  // their state through setEnabled alone.
  if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget) &&
      !widget->inherits("QListWidget"))
    return;
  QPalette palette = widget->palette();
  // A disabled field takes the style's Button colour as its base. Enabling restores the style's
  // standard Base colour, not any colour set on the widget before.
  palette.setColor(QPalette::Base, enabled ? widget->style()->standardPalette().color(QPalette::Base)
                                           : widget->style()->standardPalette().color(QPalette::Button));
  widget->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(Application& app, QtUiPort& port)
    : m_app(app), m_engine(app.engine()), m_port(port) {
  setObjectName("TVexbase");
  setWindowTitle(QStringLiteral("%1 %2").arg(build::ApplicationTitle, build::ShortBuildStamp));
  resize(860, 640);
  buildFrame();
  // The pages must exist before buildPageExtras, which inserts rows into the forms of the update,
  // agent, information and contact pages.
  PageBuilder::build(m_pages, m_engine.settings.controls());
  buildPageExtras();
  // The binder is handed applyEnabling as its callback, so the enabling and visibility rules are
  // applied again whenever it calls back.
  m_binder = new SettingsBinder(
      this, m_engine.settings, [this](const std::string& item) { return m_engine.translit.Translit(item); },
      [this] { applyEnabling(); });
  // The "firstz" setting is read each time the agent calls the lambda, not once here.
  m_tray = std::make_unique<TrayAgent>(
      this, m_pages, m_engine.state, [this] { return m_engine.settings.checked("firstz"); },
      [this](const std::string& line) { m_engine.log.WriteLog(line, kind::Misc, 2); });
  m_schedule = new SchedulePage(*this, m_engine);
  m_shutdown = new ShutdownPage(*this, m_app);
  m_archive = new ArchivePage(*this, m_app);
  m_rollback = new RollbackPage(*this, m_app);
  m_autostart = new AutostartPages(*this, m_engine);
  m_paths = new PathsPage(*this, m_engine);
  m_tools = new ToolButtons(*this, m_app);
  m_speech = new SpeechPage(*this, m_app);
  m_greeting = new GreetingPage(*this, m_app);
  m_timeSync = new TimeSyncPage(*this, m_app);
  m_internetPages = new InternetPages(*this, m_engine);
  m_distributionPages = new DistributionPages(*this, m_app);
  // connectEngine puts menu actions of m_tools and m_shutdown into the tray menu, so it has to run
  // after both are created.
  connectEngine();
  m_binder->showAll();
  // Registering as the shell comes last, so the program calls back only into a fully built window.
  m_app.setShell(*this);
}

MainWindow::~MainWindow() { m_app.removeShell(); }

void MainWindow::buildFrame() {
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  m_gobox = new QComboBox;
  m_gobox->setObjectName("gobox");
  // The custom policy makes the box emit customContextMenuRequested, which opens the page menu
  // further down.
  m_gobox->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(m_gobox);
  m_pages = new QTabWidget;
  m_pages->setObjectName("pc");
  m_pages->setUsesScrollButtons(true);
  layout->addWidget(m_pages, 1);
  setCentralWidget(central);

  m_gomenu = new QMenu(this);
  m_gomenu->setObjectName("gomenu");
  statusBar()->setObjectName("Status");
  statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  // Minimum pixel widths of status panels 0 and 1; setStatus accepts only these two indices.
  const int widths[2] = {210, 200};
  for (int panel = 0; panel < 2; ++panel) {
    m_statusPanels[panel] = new QLabel;
    m_statusPanels[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
    m_statusPanels[panel]->setMinimumWidth(widths[panel]);
    statusBar()->addWidget(m_statusPanels[panel]);
  }
  m_progress = new QProgressBar;
  m_progress->setObjectName("ProgressBar");
  m_progress->hide();
  statusBar()->addPermanentWidget(m_progress);
  // A right click on either the page list box or the status bar opens the same page menu, with the
  // click point mapped from the owner's coordinates to the screen's.
  for (QWidget* owner : {static_cast<QWidget*>(m_gobox), static_cast<QWidget*>(statusBar())})
    connect(owner, &QWidget::customContextMenuRequested, this,
            [this, owner](const QPoint& at) { m_gomenu->popup(owner->mapToGlobal(at)); });

  // This fires only for tab changes not made through jumpToPage, which blocks the tab widget's
  // signals and emits pageShown itself, so each change is announced once.
  connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
    pcChange();
    emit pageShown(index);
  });
  connect(m_gobox, &QComboBox::activated, this, [this](int index) { showPageFromNavigator(index); });
  m_notice = new NotificationPopup(this);
  // A click on the notice restores the window only while it is hidden in the tray; otherwise the
  // click does nothing.
  connect(m_notice, &NotificationPopup::clicked, this, [this] {
    if (m_engine.state.hiddenInTray) m_tray->restoreFromTray();
  });
}

void MainWindow::buildPageExtras() {
  // Page 0: the update buttons, the log pane and the buttons that lead to the update pages.
  auto* form = PageBuilder::pageForm(m_pages, page::Update);
  auto* runs = new QWidget;
  auto* runRow = new QHBoxLayout(runs);
  runRow->setContentsMargins(0, 0, 0, 0);
  auto* internet = new QPushButton("Интернет обновление");
  internet->setObjectName("internet");
  connect(internet, &QPushButton::clicked, this, [this] { m_app.updates().internetClick(RunSender::Button); });
  auto* network = new QPushButton("Сетевое обновление");
  network->setObjectName("network");
  connect(network, &QPushButton::clicked, this, [this] { m_app.updates().lanupdate(RunSender::Button); });
  // The network button is added before the internet button, so the row reads network, internet,
  // stop, time.
  runRow->addWidget(network);
  auto* stop = new QPushButton("Стоп");
  stop->setObjectName("hstop");
  // Stop stays disabled until showInternetRunActive(true) turns it on.
  stop->setEnabled(false);
  connect(stop, &QPushButton::clicked, this, [this] { m_app.updates().stopinetupdate(); });
  runRow->addWidget(internet);
  runRow->addWidget(stop);
  auto* gettime = new QPushButton("Время");
  gettime->setObjectName("gettime");
  connect(gettime, &QPushButton::clicked, this, [this] { m_app.timeSync().synctsClick(); });
  runRow->addWidget(gettime);
  runRow->addStretch();
  // Rows 0 and 1 place the run buttons and then the log above the rows PageBuilder already put on
  // the update page; the jump buttons are appended last.
  form->insertRow(0, runs);
  m_logPane = new LogPane;
  m_logPane->setMinimumHeight(260);
  form->insertRow(1, m_logPane);
  auto* jumps = new QWidget;
  auto* jumpRow = new QHBoxLayout(jumps);
  jumpRow->setContentsMargins(0, 0, 0, 0);
  // Only the update page's cross-links become buttons here. Each tooltip is the caption of the
  // page the button opens, and a click goes through jumpToPage, which leaves the list box
  // unchanged.
  for (const CrossLink& link : CrossLinks) {
    if (link.onPage != page::Update) continue;
    auto* button = new QPushButton(QString::fromUtf8(link.caption));
    button->setObjectName(link.name);
    button->setToolTip(QString::fromUtf8(Pages[link.showsPage].caption));
    connect(button, &QPushButton::clicked, this, [this, to = link.showsPage] { jumpToPage(to); });
    jumpRow->addWidget(button);
  }
  jumpRow->addStretch();
  form->addRow(jumps);

  // The cross-link labels of every page.
  for (QLabel* label : findChildren<QLabel*>())
    if (crossLinkNamed(label->objectName())) label->installEventFilter(this);

  // List settings: their add and delete buttons.
  for (const ListEditor& editor : listEditors()) {
    // An editor whose add button is not found is skipped whole, its delete button included.
    auto* add = findChild<QPushButton*>(editor.addButton);
    if (!add) continue;
    // The typed text goes to withAddedEntry together with the current items, and the list it
    // returns is stored under the editor's list name.
    const auto addTyped = [this, &editor] {
      const std::string typed = m_engine.dialogs.AskInput(editor.caption, editor.prompt, "");
      m_engine.settings.setItems(editor.list, withAddedEntry(editor, m_engine.settings.items(editor.list), typed));
    };
    if (editor.browseFiles) {
      auto* menu = new QMenu(add);
      connect(menu->addAction("Обзор..."), &QAction::triggered, this, [this, &editor] { addBrowsedFile(editor); });
      connect(menu->addAction("Указать вручную"), &QAction::triggered, this, addTyped);
      // The file menu pops up under the button, at its bottom-left corner mapped to screen
      // coordinates.
      connect(add, &QPushButton::clicked, this, [add, menu] { menu->popup(add->mapToGlobal(QPoint(0, add->height()))); });
    } else {
      connect(add, &QPushButton::clicked, this, addTyped);
    }
    if (auto* remove = findChild<QPushButton*>(editor.deleteButton))
      connect(remove, &QPushButton::clicked, this, [this, &editor] {
        auto* combo = findChild<QComboBox*>(editor.list);
        auto items = m_engine.settings.items(editor.list);
        // The selection comes from the combo box named like the list. With no such box, no
        // selection (-1) or an index past the stored items, nothing is removed; items {a, b, c}
        // with index 1 become {a, c}.
        const int selected = combo ? combo->currentIndex() : -1;
        if (selected < 0 || selected >= static_cast<int>(items.size())) return;
        items.erase(items.begin() + selected);
        m_engine.settings.setItems(editor.list, std::move(items));
      });
  }

  // Program page: export, import and the copy check.
  connect(PageBuilder::addButton(m_pages, 20, "Button3", "Сохранить настройки"), &QPushButton::clicked,
          this, &MainWindow::exportSettings);
  connect(PageBuilder::addButton(m_pages, 20, "Button6", "Загрузить настройки"), &QPushButton::clicked,
          this, &MainWindow::importSettings);
  connect(PageBuilder::addButton(m_pages, 20, "altchk", "Проверка"), &QPushButton::clicked, this,
          &MainWindow::checkAltCopy);
  // Report page: choose the log file, view it.
  connect(PageBuilder::addButton(m_pages, 29, "logp", "Найти..."), &QPushButton::clicked, this,
          &MainWindow::chooseLogFile);
  connect(PageBuilder::addButton(m_pages, 29, "report", "Смотреть отчет"), &QPushButton::clicked,
          this, &MainWindow::viewReport);
  // Agent page: said when this desktop has no tray to hide in.
  m_noTrayNote = new QLabel("Системный лоток на этом рабочем столе недоступен: вместо трея окно "
                            "сворачивается в панель задач.");
  m_noTrayNote->setObjectName("notray");
  m_noTrayNote->setWordWrap(true);
  m_noTrayNote->hide();
  PageBuilder::pageForm(m_pages, page::Agent)->insertRow(0, m_noTrayNote);
  // Information page.
  m_aboutInfo = new QPlainTextEdit;
  m_aboutInfo->setObjectName("aboutinfo");
  m_aboutInfo->setReadOnly(true);
  // The text can be selected and copied with the mouse, but it cannot be edited.
  m_aboutInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  PageBuilder::pageForm(m_pages, page::Information)->addRow(m_aboutInfo);
  // Contact page.
  m_help = new QPlainTextEdit;
  m_help->setObjectName("help");
  m_help->setReadOnly(true);
  m_help->setTextInteractionFlags(Qt::TextSelectableByMouse);
  PageBuilder::pageForm(m_pages, page::Contact)->addRow(m_help);
}

// Adds the bare name of a file chosen in the bases folder.
void MainWindow::addBrowsedFile(const ListEditor& editor) {
  // The dialog opens in the configured bases folder when that path is a folder, otherwise at the
  // root. Cancelling returns an empty string and adds nothing.
  const std::string bases = m_engine.settings.text("locbase");
  const QString start = QString::fromStdString(isFolder(bases) ? bases : std::string("/"));
  const QString chosen = chooseFile("", start, "*.vdb (*.vdb);;*.txt (*.txt);;*.* (*)", false);
  if (chosen.isEmpty()) return;
  // Only the file name is stored; /data/bases/main.vdb is added as main.vdb.
  m_engine.settings.setItems(editor.list, withAddedEntry(editor, m_engine.settings.items(editor.list),
                                                         QFileInfo(chosen).fileName().toStdString()));
}

void MainWindow::connectEngine() {
  // The third argument of logLine is not used by the pane.
  connect(&m_port, &QtUiPort::logLine, this, [this](const QString& line, int kind, int) {
    m_logPane->appendLogLine(line, kind);
  });
  connect(&m_port, &QtUiPort::statusChanged, this, &MainWindow::setStatus);
  connect(&m_port, &QtUiPort::progressStarted, this, [this](qint64 max) {
    // QProgressBar holds int, so both the length and each position are clamped to INT_MAX.
    m_progress->setRange(0, static_cast<int>(std::min<qint64>(max, INT_MAX)));
    m_progress->setValue(0);
    m_progress->show();
  });
  connect(&m_port, &QtUiPort::progressMoved, this,
          [this](qint64 at) { m_progress->setValue(static_cast<int>(std::min<qint64>(at, INT_MAX))); });
  connect(&m_port, &QtUiPort::progressFinished, m_progress, &QWidget::hide);
  connect(&m_port, &QtUiPort::notified, m_notice, &NotificationPopup::showMessage);
  // Tray items that stand for buttons click the button itself, and only while it is enabled, so
  // during a run they do what the disabled button does: nothing.
  auto* networkItem = new QAction("Обновить по сети..", this);
  networkItem->setObjectName("N11");
  connect(networkItem, &QAction::triggered, this, [this] {
    if (auto* network = findChild<QPushButton*>("network"); network && network->isEnabled()) network->click();
  });
  // Every item goes in before the tray's exit entry in call order, so the menu runs from the
  // scanner submenu down to the switch-off submenu.
  m_tray->insertBeforeExit(m_tools->scannerMenu()->menuAction());
  m_tray->insertSeparatorBeforeExit();
  m_tray->insertBeforeExit(networkItem);
  auto* backupItem = new QAction("Создать резервные копии", this);
  backupItem->setObjectName("N20");
  connect(backupItem, &QAction::triggered, this, [this] {
    // Backups are not started from the tray while an update is in progress.
    if (!m_engine.state.updateInProgress) m_distributionPages->backupCopies();
  });
  auto* internetItem = new QAction("Обновить через интернет..", this);
  internetItem->setObjectName("N12");
  connect(internetItem, &QAction::triggered, this, [this] {
    if (auto* internet = findChild<QPushButton*>("internet"); internet && internet->isEnabled()) internet->click();
  });
  m_tray->insertBeforeExit(internetItem);
  auto* timeItem = new QAction("Получить точное время...", this);
  timeItem->setObjectName("N13");
  connect(timeItem, &QAction::triggered, this, [this] { m_app.timeSync().synctsClick(); });
  m_tray->insertBeforeExit(timeItem);
  auto* tellTimeItem = new QAction("Сообщить время", this);
  tellTimeItem->setObjectName("N22");
  connect(tellTimeItem, &QAction::triggered, this, [this] {
    // Unlike the update items, this one clicks Button13 whether or not the button is enabled.
    if (auto* check = findChild<QPushButton*>("Button13")) check->click();
  });
  m_tray->insertBeforeExit(tellTimeItem);
  m_tray->insertSeparatorBeforeExit();
  m_tray->insertBeforeExit(m_shutdown->timerItem());
  m_tray->insertSeparatorBeforeExit();
  m_tray->insertBeforeExit(backupItem);
  m_tray->insertBeforeExit(m_tools->countItem());
  m_tray->insertSeparatorBeforeExit();
  auto* homePageItem = new QAction("Проверить обновление программы", this);
  homePageItem->setObjectName("N17");
  connect(homePageItem, &QAction::triggered, this, [this] { m_homePageOpener(build::HomePage); });
  m_tray->insertBeforeExit(homePageItem);
  m_tray->insertSeparatorBeforeExit();
  m_tray->insertBeforeExit(m_shutdown->switchOffMenu()->menuAction());
  m_port.setDialogParent(this);
}

// Texts arrive transliterated where they should be; the transfer figures never are.
void MainWindow::setStatus(int panel, const QString& message) {
  // Indices other than 0 and 1 are ignored. repaint draws at once, not when the event loop next
  // gets to it, so a status set during a long step shows immediately.
  if (panel < 0 || panel > 1) return;
  m_statusPanels[panel]->setText(message);
  m_statusPanels[panel]->repaint();
}

void MainWindow::showInternetRunActive(bool active) {
  if (auto* internet = findChild<QPushButton*>("internet")) {
    // During a run the internet button shows a waiting caption and is disabled while Stop is
    // enabled; both captions pass through the transliterator.
    internet->setText(text(m_engine.translit.Translit(active ? "Ждите завершения" : "Интернет обновление")));
    internet->setEnabled(!active);
  }
  if (auto* stop = findChild<QPushButton*>("hstop")) stop->setEnabled(active);
  // A new run starts with an empty log; when it ends, a visible log takes the focus with its
  // cursor at the end, so the last lines are in view.
  if (active) clearLog();
  if (!active && m_logPane->isVisible()) {
    m_logPane->setFocus();
    m_logPane->moveCursor(QTextCursor::End);
  }
}

// Same caption swap as for the internet run, but without a Stop button or log clearing.
void MainWindow::showLanRunActive(bool active) {
  if (auto* network = findChild<QPushButton*>("network")) {
    network->setText(text(m_engine.translit.Translit(active ? "Ждите завершения" : "Сетевое обновление")));
    network->setEnabled(!active);
  }
}

void MainWindow::clearLog() { m_logPane->clear(); }

// The menu and the list box each get one entry per page in page order, so an entry's index equals
// its tab index. The menu entries also carry the number, as "3 - caption".
void MainWindow::buildPageNavigator() {
  for (int index = 0; index < PageCount; ++index) {
    const QString caption = QString::fromUtf8(Pages[index].caption);
    QAction* item = m_gomenu->addAction(
        QStringLiteral("%1 - %2").arg(index).arg(text(m_engine.translit.Translit(caption.toStdString()))));
    connect(item, &QAction::triggered, this, [this, index] { showPageFromNavigator(index); });
    m_gobox->addItem(text(m_engine.translit.Translit(caption.toStdString())));
  }
}

// A menu choice does not move the box by itself, so pcChange brings the box to the page shown.
void MainWindow::showPageFromNavigator(int index) {
  jumpToPage(index);
  pcChange();
}

void MainWindow::jumpToPage(int index) {
  {
    // The blocker keeps currentChanged from firing pcChange and a second pageShown; it ends at the
    // closing brace, before the single emit.
    const QSignalBlocker quiet(m_pages);
    m_pages->setCurrentIndex(index);
  }
  emit pageShown(index);
}

void MainWindow::pcChange() {
  // Blocking keeps the box's own index signals from firing while it follows the tabs.
  const QSignalBlocker quiet(m_gobox);
  m_gobox->setCurrentIndex(m_pages->currentIndex());
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // F2 and F3 act only when no update is in progress and the button is found and enabled;
  // otherwise the key is still accepted and does nothing.
  const auto clickIfIdle = [this](const char* button) {
    if (m_engine.state.updateInProgress) return;
    if (auto* b = findChild<QAbstractButton*>(button); b && b->isEnabled()) b->click();
  };
  switch (event->key()) {
  case Qt::Key_F1: jumpToPage(page::Information); break;
  case Qt::Key_F2: clickIfIdle("network"); break;
  case Qt::Key_F3: clickIfIdle("internet"); break;
  // Keys not handled here go to QMainWindow and are not accepted by this method.
  default: QMainWindow::keyPressEvent(event); return;
  }
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  // Only labels whose object name is a cross-link react. A mouse release jumps to the linked page
  // and consumes the event; enter and leave change the colour and still pass on to QMainWindow.
  const CrossLink* link = label ? crossLinkNamed(label->objectName()) : nullptr;
  if (link) {
    switch (event->type()) {
    case QEvent::Enter: label->setStyleSheet("color: navy;"); break;
    case QEvent::Leave: label->setStyleSheet("color: black;"); break;
    case QEvent::MouseButtonRelease: jumpToPage(link->showsPage); return true;
    default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::applyEnabling() {
  for (const EnablingRule& rule : enablingRules())
    for (const std::string& name : rule.controls)
      if (auto* widget = findChild<QWidget*>(text(name))) {
        // Each control named by an enabling rule gets both its enabled state and its matching
        // background; names without a widget are skipped.
        const bool enabled = vex::isEnabled(m_engine.settings, name);
        widget->setEnabled(enabled);
        paintEnabled(widget, enabled);
      }
  for (const VisibilityRule& rule : visibilityRules())
    for (const std::string& name : rule.controls)
      if (auto* widget = findChild<QWidget*>(text(name))) showWithLabel(widget, vex::isVisible(m_engine.settings, name));
  if (auto* password = findChild<QLineEdit*>("rempwd"))
    password->setEchoMode(m_engine.settings.checked("swp") ? QLineEdit::Normal : QLineEdit::Password);
  // With "updex" checked the log pane repaints after each line.
  m_logPane->setRepaintEachLine(m_engine.settings.checked("updex"));
  applyHints(this, m_engine.settings.checked("shints"));
}

void MainWindow::enableControl(const char* name, bool enabled, const char* caption) {
  // A missing button is ignored. A null caption keeps the current text; any other is
  // transliterated first.
  auto* button = findChild<QAbstractButton*>(name);
  if (!button) return;
  if (caption) button->setText(text(m_engine.translit.Translit(caption)));
  button->setEnabled(enabled);
}

} // namespace vex
