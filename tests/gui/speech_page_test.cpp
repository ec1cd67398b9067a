/*
 * Checks speech: which installed voice is opened at start-up, how the choice is saved, and what
 * the speak buttons, tray item and talking clock say. RecordingSpeech replaces the engine's speech
 * through the harness's start-up hook, so the voice list is fixed and nothing is spoken aloud. The
 * voice is looked up by name, and an old numeric index is still accepted. When closing the window
 * saves the settings, the voiceengine line holds the voice's name.
 */
#include "app/voice.h"
#include "app/power_clock.h"
#include "gui/speech_page.h"

#include "window_harness.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace vex;
using test::Harness;

namespace {

// Lists the voices it is given and records what it would say: a test machine never speaks aloud.
class RecordingSpeech : public platform::SpeechEngine {
public:
  // Returns the installed list as it stands, so a test may clear or reverse it before start-up.
  std::vector<platform::InstalledVoice> voices() override { return installed; }
  bool select(std::size_t index) override {
    // Remembers the index even when it then reports failure.
    selected = static_cast<int>(index);
    return canSelect;
  }
  bool speak(const std::string& text) override {
    spoken.push_back(text);
    return true;
  }
  // The Russian voice stands far down the list, as in espeak-ng, behind one of another
  // Russian dialect.
  std::vector<platform::InstalledVoice> installed = {{"Afrikaans", "af"},
                                                     {"Digalo Russian 1.0", ""},
                                                     {"English (America)", "en-us"},
                                                     {"Russian (Latvia)", "ru-lv"},
                                                     {"Russian", "ru"}};
  // When false, select fails, and the voice module stays not ready.
  bool canSelect = true;
  // -1 until select is first called.
  int selected = -1;
  std::vector<std::string> spoken;
};

// The line the settings file keeps the voice in.
QString voiceLine(const Harness& h) {
  // Scans the saved settings text line by line and returns an empty string when no voiceengine
  // line exists.
  for (const QString& line : h.savedText().split('\n'))
    if (line.startsWith("voiceengine=")) return line;
  return {};
}

} // namespace

class SpeechPageTest : public QObject {
  Q_OBJECT

private slots:
  void theStoredVoiceIsOpened_data();
  void theStoredVoiceIsOpened();
  void theVoiceIsKeptByItsName_data();
  void theVoiceIsKeptByItsName();
  void withoutVoicesSpeechIsSwitchedOff();
  void checkButtonsSpeakOrSayTheVoiceIsNotReady();
  void talkingClockSpeaksAtTheMark();
};

void SpeechPageTest::theStoredVoiceIsOpened_data() {
  QTest::addColumn<QString>("stored"); // the line of the settings file
  QTest::addColumn<bool>("reversed");  // the engine lists its voices the other way round
  QTest::addColumn<QString>("chosen");
  // With nothing stored, the voice named Russian at index 4 wins over the earlier Russian
  // (Latvia).
  QTest::newRow("nothing stored: Russian") << "" << false << "Russian";
  QTest::newRow("a name") << "voiceengine=English (America)" << false << "English (America)";
  // Reversed order proves the stored name is found by name rather than by position.
  QTest::newRow("a name, elsewhere in the list") << "voiceengine=English (America)" << true << "English (America)";
  QTest::newRow("a name, Russian elsewhere") << "" << true << "Russian";
  // A bare number is taken as an index: 3 is Russian (Latvia) in the unreversed list.
  QTest::newRow("an index of an older version") << "voiceengine=3" << false << "Russian (Latvia)";
  // 9 lies past the five voices, so the default Russian voice is used.
  QTest::newRow("an index beyond the list") << "voiceengine=9" << false << "Russian";
  QTest::newRow("a name no longer installed") << "voiceengine=Microsoft Irina" << false << "Russian";
}

void SpeechPageTest::theStoredVoiceIsOpened() {
  QFETCH(QString, stored);
  QFETCH(bool, reversed);
  QFETCH(QString, chosen);
  QTemporaryDir dir;
  RecordingSpeech speech;
  // Must happen before Harness is built, since the voice is chosen at start-up.
  if (reversed) std::reverse(speech.installed.begin(), speech.installed.end());
  Harness h(dir, {}, "[main]\nallowvoicemod=1\n" + stored + "\n", [&](Engine& e) { e.speech = &speech; });
  const Settings& s = h.engine->settings;
  QVERIFY(speech.selected >= 0);
  QCOMPARE(QString::fromStdString(speech.installed[static_cast<std::size_t>(speech.selected)].name), chosen);
  // The list's selected item and its text both follow the voice the engine was told to select.
  QCOMPARE(s.itemIndex("vmods"), speech.selected);
  QCOMPARE(QString::fromStdString(s.text("vmods")), chosen);
  QVERIFY(h.app->voice().ready());
  // The Russian voice and Digalo's are recommended, wherever they stand.
  std::vector<std::string> marked;
  for (const std::string& item : s.items("vmods"))
    if (item.ends_with(" (рекомендуется)")) marked.push_back(item);
  // Sorted because the list order depends on whether it was reversed.
  std::sort(marked.begin(), marked.end());
  QCOMPARE(marked, (std::vector<std::string>{"Digalo Russian 1.0 (рекомендуется)", "Russian (рекомендуется)"}));
}

void SpeechPageTest::theVoiceIsKeptByItsName_data() {
  QTest::addColumn<QString>("settings");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("picked"); // the item the user picks; -1: none
  QTest::addColumn<QString>("saved");
  QTest::newRow("the default") << "allowvoicemod=1" << QStringList{} << -1 << "voiceengine=Russian";
  // Stored index 2 is English (America) and is written back as that name on close.
  QTest::newRow("an index becomes a name") << "allowvoicemod=1\nvoiceengine=2" << QStringList{} << -1
                                           << "voiceengine=English (America)";
  // The stored index 0 is overridden by picking item 4.
  QTest::newRow("Russian picked") << "allowvoicemod=1\nvoiceengine=0" << QStringList{} << 4
                                  << "voiceengine=Russian";
  // The saved line holds the bare voice name, without the recommendation mark the list item
  // carries.
  QTest::newRow("Digalo picked, transliterated") << "allowvoicemod=1" << QStringList{"-translit"} << 1
                                                 << "voiceengine=Digalo Russian 1.0";
  QTest::newRow("another voice picked") << "allowvoicemod=1" << QStringList{} << 3 << "voiceengine=Russian (Latvia)";
  // Without speech the voices are not listed: what was stored stays.
  QTest::newRow("speech off: a name") << "voiceengine=Afrikaans" << QStringList{} << -1 << "voiceengine=Afrikaans";
  // With allowvoicemod off the old index is written back unchanged, not turned into a name.
  QTest::newRow("speech off: an index") << "voiceengine=2" << QStringList{} << -1 << "voiceengine=2";
}

void SpeechPageTest::theVoiceIsKeptByItsName() {
  QFETCH(QString, settings);
  QFETCH(QStringList, args);
  QFETCH(int, picked);
  QFETCH(QString, saved);
  QTemporaryDir dir;
  RecordingSpeech speech;
  std::vector<std::string> arguments;
  for (const QString& arg : args) arguments.push_back(arg.toStdString());
  Harness h(dir, arguments, "[main]\n" + settings + "\n", [&](Engine& e) { e.speech = &speech; });
  if (picked >= 0) {
    auto* list = h.window->findChild<QComboBox*>("vmods");
    // Each item begins with the engine's voice name; recommended ones have a suffix after it.
    QVERIFY(list->itemText(picked).startsWith(QString::fromStdString(speech.installed[picked].name)));
    list->setCurrentIndex(picked);
  }
  // Closing the window writes the settings file that voiceLine reads.
  QVERIFY(h.window->close());
  QCOMPARE(voiceLine(h), saved);
}

void SpeechPageTest::withoutVoicesSpeechIsSwitchedOff() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  speech.installed.clear();
  Harness h(dir, {}, "[main]\nallowvoicemod=1\n", [&](Engine& e) { e.speech = &speech; });
  // With no voices, the list holds a single placeholder, and the speech box is unticked and
  // disabled.
  QCOMPARE(h.engine->settings.items("vmods"), std::vector<std::string>{"[Голосовые синтезаторы не установлены]"});
  QVERIFY(!h.engine->settings.checked("allowvoice"));
  QVERIFY(!h.window->findChild<QCheckBox*>("allowvoice")->isEnabled());
  QVERIFY(!h.app->voice().ready());
}

void SpeechPageTest::checkButtonsSpeakOrSayTheVoiceIsNotReady() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  Harness h(dir, {}, "[main]\nallowvoicemod=1\nsaytime=1\nvoicemsg=1\n", [&](Engine& e) { e.speech = &speech; });
  // Button14 speaks the fixed test phrase.
  h.window->findChild<QPushButton*>("Button14")->click();
  QCOMPARE(speech.spoken, std::vector<std::string>{"Проверка голосового модуля. Раз. Два. Три."});
  h.window->findChild<QAction*>("N22")->trigger();
  QCOMPARE(speech.spoken.size(), std::size_t{2});
  // The time phrase starts with a prefix followed by two spaces.
  QVERIFY(QString::fromStdString(speech.spoken[1]).startsWith("Московское время  "));

  QTemporaryDir other;
  RecordingSpeech broken;
  // select fails for this engine, so the voice is never ready.
  broken.canSelect = false;
  Harness h2(other, {}, "[main]\nallowvoicemod=1\nsaytime=1\n", [&](Engine& e) { e.speech = &broken; });
  h2.window->findChild<QPushButton*>("Button13")->click();
  // Button13 says the voice is not ready instead of speaking, and nothing reaches the engine.
  QCOMPARE(h2.messages, QStringList{"Голосовой модуль не инициализирован: перезапустите программу."});
  QVERIFY(broken.spoken.empty());
}

void SpeechPageTest::talkingClockSpeaksAtTheMark() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  Harness h(dir, {}, "[main]\nallowvoicemod=1\nsaytime=1\nhalfhoursaytime=1\n", [&](Engine& e) { e.speech = &speech; });
  // With saytime set, the clock runs from start-up.
  QVERIFY(h.app->clock().running());
  h.app->voice().tickAt({10, 30, 0});
  h.app->voice().tickAt({10, 30, 0});
  // Two ticks at the same 10:30 mark give one phrase, spoken in words.
  QCOMPARE(speech.spoken, std::vector<std::string>{"Московское время  десять часов тридцать минут"});
}

QTEST_MAIN(SpeechPageTest)
#include "speech_page_test.moc"
