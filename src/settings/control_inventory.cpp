/*
 * Builds the full list of the main window's input controls, with their pages, captions and initial
 * states. A Page enum numbers the tabs, and small helpers fill one ControlSpec of each kind.
 * controlInventory lists the controls page by page, adds the report-filter boxes generated from
 * the log kinds, then gives every control still lacking a caption its label from a name-to-caption
 * table. The list is rebuilt on each call in a fixed order: the listed controls, the two level
 * boxes, all window filter boxes, then all file filter boxes.
 */
#include "settings/control_inventory.h"

#include "log/log_kinds.h"
#include "settings/builtin_defaults.h"

#include <map>
#include <string>
#include <utility>

namespace vex {
namespace {

// Page indexes of the window, in tab order. The last three pages (anti-virus test,
// information, contact) hold no input controls.
enum Page : int {
  // Numbering starts at 1, so no control listed here is placed on page 0; each later page is one
  // more than the page before it.
  Bases = 1,
  // Paths is 2, LanUpdate 3, Archive 4, and so on up the tab order.
  Paths,
  LanUpdate,
  Archive,
  FtpUpload,
  MultiCopy,
  // Internet is 7, and InternetAdvanced, its companion page, is 8.
  Internet,
  InternetAdvanced,
  ProgramModules,
  NonStandard,
  PageParsing,
  InternetSpecial,
  OtherAddresses,
  // DialUp (14) keeps its place in the tab order although no control in this list is placed on it.
  DialUp,
  Proxy,
  TimeSync,
  SocksProxy,
  HttpServer,
  UpdateCatalog,
  // Program is 20; the interface, start-up and agent pages follow it as 21 to 23.
  Program,
  Interface,
  Autostart,
  Agent,
  Scheduler,
  ShutdownTimer,
  Speech,
  Integration,
  Events,
  Report,
  // ReportFilters, the last page with input controls, is 30; the three pages after it in the
  // window have no enum value.
  ReportFilters,
};
// Adding or removing a page shifts every later index and trips this check, which catches an enum
// out of step with the tabs.
static_assert(ReportFilters == 30, "page indexes follow the tab order");

// The state is value-initialised first, so every field other than checked keeps its ControlState
// default: empty text and items, itemIndex -1 and midnight.
ControlSpec checkBox(std::string name, int page, std::string caption, bool checked = false) {
  ControlSpec spec{std::move(name), ControlKind::CheckBox, page, std::move(caption), {}};
  spec.initial.checked = checked;
  return spec;
}

// An edit without a caption is given one later from labelCaptions(), if its name is listed there.
ControlSpec edit(std::string name, int page, std::string caption = {}, std::string text = {}) {
  ControlSpec spec{std::move(name), ControlKind::Edit, page, std::move(caption), {}};
  spec.initial.text = std::move(text);
  return spec;
}

// With the default itemIndex of -1 no item is selected. The items are the box's initial list or
// its fixed choices.
ControlSpec comboBox(std::string name, int page, std::string caption = {},
                     std::vector<std::string> items = {}, int itemIndex = -1) {
  ControlSpec spec{std::move(name), ControlKind::ComboBox, page, std::move(caption), {}};
  spec.initial.items = std::move(items);
  spec.initial.itemIndex = itemIndex;
  return spec;
}

// List boxes take no caption here, so their label can only come from labelCaptions().
ControlSpec listBox(std::string name, int page, std::vector<std::string> items = {}) {
  ControlSpec spec{std::move(name), ControlKind::ListBox, page, {}, {}};
  spec.initial.items = std::move(items);
  return spec;
}

// The choices become the state's items. With the default itemIndex of -1 no choice is selected, as
// for "tray", "offmode" and "webgo".
ControlSpec radioGroup(std::string name, int page, std::string caption,
                       std::vector<std::string> choices, int itemIndex = -1) {
  ControlSpec spec{std::move(name), ControlKind::RadioGroup, page, std::move(caption), {}};
  spec.initial.items = std::move(choices);
  spec.initial.itemIndex = itemIndex;
  return spec;
}

// A time picker has no caption of its own either; for example, "shbegin" gets "Начало:" from
// labelCaptions().
ControlSpec timePicker(std::string name, int page, TimeOfDay time) {
  ControlSpec spec{std::move(name), ControlKind::TimePicker, page, {}, {}};
  spec.initial.time = time;
  return spec;
}

// Labels for the controls that are otherwise known only by their place on the page.
const std::map<std::string, std::string>& labelCaptions() {
  // Built on first use and kept for the rest of the run. Keys are control names, and a name
  // missing from the map simply keeps its empty caption.
  static const std::map<std::string, std::string> captions = {
      {"always", "Всегда обновлять файлы:"},
      {"locbase", "Каталог антивирусных баз:"},
      {"where", "Диск для поиска:"},
      {"sresults", "Найденные копии DrWeb:"},
      {"netbase", "Сетевой каталог с базами:"},
      {"winsfx", "Модуль самораспаковки (Windows):"},
      {"dossfx", "Модуль самораспаковки (DOS):"},
      {"ftpproxylogin", "Пользователь прокси FTP:"},
      {"ftpproxypass", "Пароль прокси FTP:"},
      {"dir", "Адрес обновления:"},
      {"allcheck", "Проверять все файлы списка обновления"},
      {"txt", "Загружать также описания баз (.txt)"},
      {"newhttp", "Использовать протокол HTTP 1.1"},
      {"hauth", "Сервер обновлений требует авторизацию"},
      {"hlogin", "Пользователь:"},
      {"hpass", "Пароль:"},
      {"huser", "User-Agent:"},
      {"httpparallel", "Одновременных загрузок:"},
      {"httpretries", "Повторов при сбое:"},
      {"httpcafile", "Сертификаты УЦ частного зеркала (PEM):"},
      {"advext", "Расширения программных модулей:"},
      {"blacklist", "Никогда не обновлять:"},
      {"_ver", "Версия антивируса:"},
      {"notdel", "Сохранять загруженные временные файлы"},
      {"erasetmp", "Очищать временный каталог"},
      {"intprof", "Профиль:"},
      {"intpage", "Страница со ссылками:"},
      {"intshab", "Шаблон ссылок:"},
      {"intkav", "Символ кавычек:"},
      {"other", "Дополнительные файлы:"},
      {"pport", "Порт:"},
      {"pauth", "Прокси-сервер требует авторизацию"},
      {"plogin", "Пользователь:"},
      {"ppass", "Пароль:"},
      {"nocache", "Запретить прокси-серверу кэширование (no-cache)"},
      {"swp", "Показывать пароль"},
      {"avpath", "Каталог антивируса:"},
      {"copybuf", "Размер буфера, Кбайт:"},
      {"aredit", "Параметры запуска:"},
      {"shedlist", "Расписание:"},
      {"shbegin", "Начало:"},
      {"shstop", "Окончание:"},
      {"offtime", "Время выключения:"},
      {"after", "Выключить через, минут:"},
      {"run", "Командная строка:"},
      {"logpath", "Файл отчета:"},
      {"_maxlog", "Максимальный размер отчета, байт:"},
      {"loglevel", "Уровень событий в окне:"},
      {"filelevel", "Уровень событий в отчете:"},
  };
  return captions;
}

// Copies every log level name in LogLevelNames order, so the indexes 2 and 0 given to the level
// boxes below pick entries in that order.
std::vector<std::string> logLevelChoices() {
  return {LogLevelNames.begin(), LogLevelNames.end()};
}

// The power-off delays offered, in minutes: 5 to 720 in steps of 5.
std::vector<std::string> offDelayChoices() {
  std::vector<std::string> minutes;
  // m runs 5, 10, and so on up to 720, giving 144 entries held as text, because list items are
  // strings.
  for (int m = 5; m <= 720; m += 5) minutes.push_back(std::to_string(m));
  return minutes;
}

} // namespace

// Initial states are those of a freshly created window; defaults that depend on the user,
// the folders or the installation are put in when the settings are loaded.
std::vector<ControlSpec> controlInventory() {
  // Listed page by page. A spec with an explicit caption keeps it, and one with an empty caption
  // is filled from labelCaptions() at the end.
  std::vector<ControlSpec> c = {
      // "Базы"
      checkBox("zapinet", Bases, "Определить кол-во записей при интернет обновлении"),
      checkBox("zapnet", Bases, "Определить кол-во записей при сетевом обновлении"),
      checkBox("newbases", Bases, "Определять кол-во новых записей"),
      checkBox("UseHideDet", Bases, "Скрытый режим"),
      comboBox("always", Bases, {}, defaults::alwaysUpdated()), // page inferred

      // "Пути"
      edit("locbase", Paths),
      comboBox("where", Paths), // drive letters, filled at start
      checkBox("fullsearch", Paths, "Найти все копии DrWeb", true),
      checkBox("advs", Paths, "Поиск по антивирусному модулю"),
      listBox("sresults", Paths),

      // "Сетевое обновление" (page inferred)
      edit("netbase", LanUpdate),
      checkBox("advnet", LanUpdate, "Использовать расширенное обновление"),
      comboBox("netext", LanUpdate, "Список расширений для сетевого обновления (.vdb):"),

      // "Архивирование"
      checkBox("dozip", Archive, "Создавать архивную копию баз"),
      edit("zipfile", Archive, "Имя архивного файла:"),
      edit("zipmasks", Archive, "Маски файлов для добавления:"),
      checkBox("dosm", Archive, "Режим DOS-совместимости"),
      checkBox("zsfx", Archive, "Самораспаковывающийся архив"),
      edit("winsfx", Archive),
      edit("dossfx", Archive),

      // "Загрузка на FTP"
      checkBox("useftp", FtpUpload, "Использовать загрузку на FTP-сервер"),
      edit("ftphost", FtpUpload, "FTP адрес:"),
      edit("ftplogin", FtpUpload, "Логин:"),
      edit("ftppassword", FtpUpload, "Пароль:"),
      checkBox("ftppassive", FtpUpload, "Пассивный режим"),
      comboBox("ftpproxytype", FtpUpload, "Тип прокси:",
               {"HTTP/FTP", "NovellBorder", "Open", "Site", "Transparent", "UserSite", "UserPass",
                "UserHostFirewallID"}),
      edit("ftpproxyport", FtpUpload, "Порт (21):"),
      edit("ftpproxylogin", FtpUpload),
      edit("ftpproxypass", FtpUpload),

      // "Мультикопирование"
      checkBox("multii", MultiCopy, "При интернет обновлении"),
      checkBox("multin", MultiCopy, "При сетевом обновлении"),
      comboBox("mdirs", MultiCopy, "Каталоги мультикопирования"),
      comboBox("multiext", MultiCopy, "Типы файлов для создания каталогов"),

      // "Интернет"
      comboBox("dir", Internet, {}, {defaults::UpdateAddress}),
      checkBox("disconnect", Internet, "По окончании разорвать связь"),

      // "Интернет - расширенное" (page inferred)
      checkBox("useupdcrc", InternetAdvanced, "Отлючить использование CRC"),
      checkBox("allcheck", InternetAdvanced, {}),
      checkBox("txt", InternetAdvanced, {}),
      checkBox("nasty", InternetAdvanced, "Не обновлять Nasty-базы"),
      checkBox("risky", InternetAdvanced, "Не обновлять Risky-базы"),
      checkBox("newhttp", InternetAdvanced, {}),
      checkBox("hauth", InternetAdvanced, {}),
      edit("hlogin", InternetAdvanced),
      edit("hpass", InternetAdvanced),
      edit("huser", InternetAdvanced),
      edit("httpparallel", InternetAdvanced, {}, "4"),
      edit("httpretries", InternetAdvanced, {}, "3"),
      edit("httpcafile", InternetAdvanced),

      // "Обновление программных модулей"
      checkBox("xx", ProgramModules, "Обновлять программные модули"), // page inferred
      checkBox("xxall", ProgramModules, "Проверять все файлы"), // page inferred
      comboBox("advext", ProgramModules, {}, defaults::moduleExtensions()), // page inferred
      comboBox("blacklist", ProgramModules), // page inferred
      checkBox("autome", ProgramModules, "Авто-установка при старте системы"),

      // "Нестандартное" (page inferred)
      checkBox("over", NonStandard, "Указать версию (433)"),
      edit("_ver", NonStandard),
      checkBox("nonet", NonStandard, "Не проверять подключение к сети интернет"),
      checkBox("notdel", NonStandard, {}),
      checkBox("erasetmp", NonStandard, {}),

      // "Интеллектуальное обновление" (page inferred)
      checkBox("forcezip", PageParsing, "Интеллектуальное нестандартное обновление"),
      comboBox("intprof", PageParsing),
      edit("intpage", PageParsing, {}, defaults::VendorUpdatePage),
      edit("intshab", PageParsing, {}, defaults::VendorBasesPrefix),
      edit("intkav", PageParsing, {}, "\""),

      // "Интернет-специальное"
      checkBox("ia", InternetSpecial, "Интерактивный режим обновления"),
      checkBox("bazz", InternetSpecial, "Базы без подтверждения"),
      checkBox("xroll", InternetSpecial, "Включить R-UvarOzev"),

      // "Другие адреса" (page inferred)
      checkBox("downa", OtherAddresses, "Устанавливать также следущие файлы:"),
      comboBox("other", OtherAddresses),

      // "Прокси"
      edit("proxy", Proxy, "Хост:"),
      edit("pport", Proxy, {}, "80"), // page inferred
      checkBox("pauth", Proxy, {}), // page inferred
      edit("plogin", Proxy), // page inferred
      edit("ppass", Proxy), // page inferred
      checkBox("nocache", Proxy, {}), // page inferred

      // "Синхронизация времени"
      checkBox("synctime", TimeSync, "Синхронизировать автоматически"),
      comboBox("times", TimeSync, "Сервер времени:", defaults::timeServers()),
      edit("syncport", TimeSync, "Порт:", "123"),
      radioGroup("prot", TimeSync, "Протокол", {"SNTP", "NTP"}, 0),
      checkBox("timeerr", TimeSync, "Ошибка критична"),
      checkBox("safesync", TimeSync, "Безопасная синхронизация"),
      checkBox("indyntp", TimeSync, "Использовать IndySNTP"),
      checkBox("stratum", TimeSync, "Проверить уровень"),
      checkBox("timeforce", TimeSync, "Ставить часы, даже если их ведет служба системы"),

      // "Socks - Прокси" (page inferred)
      radioGroup("socksproxy", SocksProxy, "Тип (версия) SOCKS", {"SOCKS 5", "SOCKS 4", "SOCKS 4a"},
                 0),
      edit("socksport", SocksProxy, "Порт SOCKS (1080):"),
      checkBox("socksneedpass", SocksProxy, "Требуется проверка пароля"),
      edit("socksuser", SocksProxy, "Логин:"),
      edit("sockspass", SocksProxy, "Пароль:"),

      // "Локальный HTTP"
      checkBox("_uselochttp", HttpServer, "Включить сервер"),
      edit("_lochttpport", HttpServer, "Порт сервера: (16555)", "16555"),
      edit("maxcon", HttpServer, "Максимальное число соединений:", "0"),
      edit("rempwd", HttpServer, "Пароль на управление:"),
      checkBox("swp", HttpServer, {}),
      checkBox("Vexcmd", HttpServer, "Разрешить VexCommands"),
      checkBox("loghttp", HttpServer, "Включить подробный отчет"),
      checkBox("amime", HttpServer, "Возвращать системный MIME-тип"),
      checkBox("servsoftdef", HttpServer, "По-умолчанию", true),
      edit("ssoft", HttpServer, "Программное обеспечение сервера:"),

      // "Локальный каталог обновления" (page inferred)
      checkBox("_http", UpdateCatalog, "Автоматически создавать каталог"),
      checkBox("ifnet", UpdateCatalog, "Так же при сетевом обновлении"),
      edit("ldirpath", UpdateCatalog, "Путь к каталогу:  (нужен перезапуск)"),
      comboBox("hidx", UpdateCatalog, "Типы для добавления:"),
      comboBox("ignor", UpdateCatalog, "Файлы - исключения:"),
      checkBox("getdesc", UpdateCatalog, "Получать описания файлов"),
      checkBox("usecrc", UpdateCatalog, "Подсчитывать контрольные суммы"),
      checkBox("dirinit", UpdateCatalog, "Инициализировать всегда"),

      // "Программа"
      edit("avpath", Program),
      checkBox("winini", Program, "Настройки хранить в каталоге с программой"), // page inferred
      checkBox("altcopy", Program, "Альтернативная функция копирования"), // page inferred
      checkBox("paracopy", Program, "Параноидальное копирование"), // page inferred
      edit("copybuf", Program, {}, "64"), // page inferred
      checkBox("consscan", Program, "Использовать консольную версию"), // page inferred
      checkBox("altdisk", Program, "Локальные диски определяет сканер"), // page inferred
      checkBox("err", Program, "Ошибки авто-режима"), // page inferred
      checkBox("errd", Program, "Ошибки обновления"), // page inferred

      // "Интерфейс"
      checkBox("allowanecs", Interface, "Читать анекдоты"),
      checkBox("holiday", Interface, "Показать праздники"),
      checkBox("holidaysob", Interface, "Показать события"),
      checkBox("holidaybir", Interface, "Показать дни рождения"),
      checkBox("holidayim", Interface, "Показать именины"),
      checkBox("transl", Interface, "Режим авто-транслитерации"), // page inferred
      checkBox("shints", Interface, "Использовать подсказки", true), // page inferred
      checkBox("updex", Interface, "Дополнительное обновление окна"), // page inferred

      // "Автозагрузка"
      edit("servname", Autostart, "Идентификатор:"),
      radioGroup("artyp", Autostart, "Тип автозагрузки",
                 {"Интернет - обновление", "Сетевое обновление", "Синхронизация времени",
                  "Запуск в режиме агента", "Другое", "Нет автозагрузки"},
                 0),
      edit("aredit", Autostart),
      checkBox("comp", Autostart, "Не сворачивать окно при автозагрузке"), // page inferred

      // "Агент" (page inferred)
      radioGroup("tray", Agent, "Сворачиваться в трей",
                 {"Никогда не сворачиваться", "При минимизации", "При закрытии программы",
                  "При минимизации и закрытии", "При запуске и закрытии",
                  "При запуске, закрытии и минимизации"}),
      radioGroup("agshow", Agent, "Показать окно",
                 {"Только при ошибке", "Всегда после завершения", "Никогда"}, 0),
      checkBox("firstz", Agent, "Перейти на первую закладку", true),
      checkBox("nodiag", Agent, "Отключить диалоги о завершении"),
      checkBox("coolw", Agent, "Всплывающие окошки"),

      // "Планировщик"
      checkBox("plan", Scheduler, "Включить планировщик (требуется перезапуск) "),
      listBox("shedlist", Scheduler),
      radioGroup("runtype", Scheduler, "Тип обновления по расписанию", {"Интернет", "Сетевое"}, 0),
      timePicker("shbegin", Scheduler, {0, 0, 0}),
      timePicker("shstop", Scheduler, {23, 0, 0}),
      comboBox("inter", Scheduler, "интервал:",
               {"1 час", "2 часа", "3 часа", "4 часа", "5 часов", "6 часов"}, 0),

      // "Таймер"
      checkBox("timerauto", ShutdownTimer, "Таймер авто-выключения"),
      timePicker("offtime", ShutdownTimer, {0, 0, 0}),
      listBox("after", ShutdownTimer, offDelayChoices()),
      radioGroup("offmode", ShutdownTimer, "Выбор режима выключения",
                 {"Полное выключение питания", "Спящий режим", "Экономичный режим"}),
      checkBox("offforce", ShutdownTimer, "Форсировать выключение"),

      // "Синтез речи"
      checkBox("allowvoice", Speech, "Включить общую поддержку голосовых функций"),
      comboBox("vmods", Speech, "Голосовой модуль:"), // engines, listed at start
      checkBox("voicemsg", Speech, "Использовать голосовые сообщения"),
      checkBox("saytime", Speech, "Сообщать время"),
      checkBox("half", Speech, "Каждые полчаса"),
      edit("pre", Speech, "Предисловие:"),
      edit("post", Speech, "Послеслово:"),

      // "Интеграция в DrWeb" (page inferred)
      radioGroup("webgo", Integration, "При запуске из  DrWeb",
                 {"Показать окно", "Обновлять из сети", "Обновлять из Интернет"}),

      // "События"
      checkBox("arun", Events, "Запустить"),
      edit("run", Events),
      checkBox("ask", Events, "Спросить о запуске"),
      checkBox("wait", Events, "Ждать завершения"),
      checkBox("autoexit", Events, "Выйти"),
      checkBox("askex", Events, "Подтверждать выход"),

      // "Отчет"
      checkBox("_uselog", Report, "Создавать файл отчета."),
      edit("logpath", Report),
      edit("_maxlog", Report),
      checkBox("_rewr", Report, "Перезаписывать каждую сессию"),
      checkBox("console", Report, "Отображать консоль отладки"), // page inferred
  };

  // "Фильтры отчета" (page inferred): a window and a file box per kind, captioned with it
  c.push_back(comboBox("loglevel", ReportFilters, {}, logLevelChoices(), 2));
  // The file level box starts at index 0 and the window box just above it at index 2, both over
  // the same list of choices.
  c.push_back(comboBox("filelevel", ReportFilters, {}, logLevelChoices(), 0));
  // Adds one window filter box per log kind, in LogKinds order, named by the kind's
  // windowFilterControl and captioned with its caption. All of these come before any file filter
  // box.
  for (const LogKindInfo& k : LogKinds)
    c.push_back(checkBox(k.windowFilterControl, ReportFilters, k.caption));
  // The second pass adds the matching file filter boxes, so each kind has two check boxes that
  // share one caption.
  for (const LogKindInfo& k : LogKinds)
    c.push_back(checkBox(k.fileFilterControl, ReportFilters, k.caption));

  // Only empty captions are filled. A spec such as "ftpproxyport", captioned in the list, is left
  // alone, while "hlogin" and "plogin" both get "Пользователь:". The map is searched once per
  // control.
  for (ControlSpec& spec : c)
    if (const auto label = labelCaptions().find(spec.name); spec.caption.empty() && label != labelCaptions().end())
      spec.caption = label->second;
  // Callers receive the controls in exactly the order built above, with every caption filling
  // already done.
  return c;
}

} // namespace vex
