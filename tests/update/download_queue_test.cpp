#include "files/crc32.h"
#include "update/download_queue.h"

#include "support/engine_fixture.h"

#include <filesystem>
#include <functional>

namespace vex {
namespace {

enum class Installed { No, Same, Different };

struct QueueCase {
  const char* label;
  const char* name;
  Installed installed;
  std::function<void(QueueRules&)> rules;
  bool taken;
  const char* line; // the skip line's pattern, or nullptr when taken
  int questions = 0;
};

class DownloadQueueTest : public test::EngineFixture {
protected:
  // One entry through the rules, with the file installed (or not) in the bases folder.
  DownloadQueue consider(const QueueCase& c) {
    const std::string bases = dir.path() + "/bases/";
    std::filesystem::create_directories(bases);
    const std::string content = "base content";
    if (c.installed != Installed::No)
      test::writeFile(bases + c.name, c.installed == Installed::Same ? content : "older content");
    QueueRules rules;
    rules.moduleExtensions = {".exe", ".vxd", ".vdb", ".sys", ".dll"};
    rules.always = {"dwrtoday.vdb", "drwtoday.vdb"};
    if (c.rules) c.rules(rules);
    QueueBuilder builder(log, dialogs, checksum, rules, nullptr,
                         [this](const std::string& name) { blacklisted.push_back(name); });
    builder.consider({c.name, bases + c.name, crc32Of(content.data(), content.size()), false});
    std::filesystem::remove_all(bases);
    return builder.take();
  }

  FileChecksum checksum{log, dialogs};
  std::vector<std::string> blacklisted;
};

TEST_F(DownloadQueueTest, RulesInTheirOrder) {
  const QueueCase cases[] = {
      {"default: identical base", "drwtoday.vdb", Installed::Same, nullptr, false,
       "Файл '%s' идентичен тому, что уже установлен и не будет обновлен."},
      {"default: changed base", "drw50001.vdb", Installed::Different, nullptr, true, nullptr},
      {"default: new base", "drw50002.vdb", Installed::No, nullptr, true, nullptr},
      {"no CRC, no modules: installed", "drw50001.vdb", Installed::Different,
       [](QueueRules& r) { r.noCrc = true; r.modules = false; }, false,
       "Файл '%s' не будет получен, так как уже установлен и не подлежит обновлению."},
      {"no CRC, no modules: missing", "drw50001.vdb", Installed::No,
       [](QueueRules& r) { r.noCrc = true; r.modules = false; }, true, nullptr},
      {"no CRC: an always file is fetched", "drwtoday.vdb", Installed::Different,
       [](QueueRules& r) { r.noCrc = true; r.modules = false; }, true, nullptr},
      {"a dll without it in the list", "drweb32.dll", Installed::No,
       [](QueueRules& r) { r.moduleExtensions = {".exe"}; }, false,
       "Файл '%s' не будет получен согласно установленному фильтру."},
      {"a dll in the list", "drweb32.dll", Installed::No, nullptr, true, nullptr},
      {"txt without descriptions", "drwtoday.txt", Installed::No, nullptr, false,
       "Файл '%s' не будет получен согласно установленному фильтру."},
      {"txt with descriptions", "drwtoday.txt", Installed::No, [](QueueRules& r) { r.descriptions = true; },
       true, nullptr},
      {"every module type", "readme.hlp", Installed::No, [](QueueRules& r) { r.allModules = true; }, true,
       nullptr},
      {"risky base by name", "dwr50001.vdb", Installed::No, [](QueueRules& r) { r.risky = true; }, false,
       "Файл '%s' не будет получен согласно включеннной фильтрации расширеных баз."},
      {"nasty base by name", "dwn50001.vdb", Installed::No, [](QueueRules& r) { r.nasty = true; }, false,
       "Файл '%s' не будет получен согласно включеннной фильтрации расширеных баз."},
      {"drw bases pass both filters", "drw50003.vdb", Installed::No,
       [](QueueRules& r) { r.risky = r.nasty = true; }, true, nullptr},
      {"blacklisted module", "drweb32.dll", Installed::No, [](QueueRules& r) { r.blacklist = {"DRWEB32.DLL"}; },
       false, "Файл '%s' не будет получен согласно включеннной фильтрации расширеных баз."},
      {"interactive: bases without asking", "drw50004.vdb", Installed::No,
       [](QueueRules& r) { r.interactive = true; }, true, nullptr, 0},
      {"interactive: a module is asked for", "drweb32.exe", Installed::No,
       [](QueueRules& r) { r.interactive = true; }, true, nullptr, 1},
  };
  for (const QueueCase& c : cases) {
    ui.clear();
    for (int q = 0; q < c.questions; ++q) ui.scriptAnswer(answer::Yes);
    const DownloadQueue queue = consider(c);
    EXPECT_EQ(queue.entries.size(), c.taken ? 1u : 0u) << c.label;
    EXPECT_EQ(static_cast<int>(ui.questions().size()), c.questions) << c.label;
    if (c.line) {
      std::string expected = c.line;
      expected.replace(expected.find("%s"), 2, c.name);
      ASSERT_FALSE(ui.logLines().empty()) << c.label;
      EXPECT_EQ(ui.logLines().back(), (test::RecordingUiPort::LogLine{expected, kind::Event, 1})) << c.label;
    }
  }
}

TEST_F(DownloadQueueTest, RefusedModuleMayGoOnTheBlacklist) {
  ui.scriptAnswer(answer::Ignore); // not taken
  ui.scriptAnswer(answer::Yes);    // onto the blacklist
  const DownloadQueue queue = consider({"asked", "spider.exe", Installed::No,
                                        [](QueueRules& r) { r.interactive = true; }, false, nullptr});
  EXPECT_TRUE(queue.entries.empty());
  ASSERT_EQ(ui.questions().size(), 2u);
  EXPECT_EQ(ui.questions()[1].text, "Файл \"spider.exe\" не будет установлен. Добавить это файл в черный список?");
  EXPECT_EQ(blacklisted, std::vector<std::string>{"spider.exe"});
}

TEST_F(DownloadQueueTest, QuestionForAnInstalledFileNamesItsPathAndSize) {
  ui.scriptAnswer(answer::Yes);
  consider({"asked", "drweb32.exe", Installed::Different, [](QueueRules& r) { r.interactive = true; }, true,
            nullptr, 1});
  ASSERT_EQ(ui.questions().size(), 1u);
  const std::string q = ui.questions()[0].text;
  EXPECT_TRUE(q.starts_with("Требуется ли установка обновленного файла \"drweb32.exe\"?\r\nОписание файла: "
                            "\"(файл не содержит описания)\"\r\nПуть для установки: \""))
      << q;
  EXPECT_TRUE(q.ends_with("Предполагаемый размер файла, вероятно будет равен 0.012695 Кб.")) << q;
  EXPECT_TRUE(ui.questions()[0].buttons.has(Button::Ignore));
}

} // namespace
} // namespace vex
