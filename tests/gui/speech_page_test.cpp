#include "app/voice.h"
#include "app/power_clock.h"
#include "gui/speech_page.h"

#include "window_harness.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace vex;
using test::Harness;

namespace {

// Lists the voices it is given and records what it would say: a test machine never speaks aloud.
class RecordingSpeech : public platform::SpeechEngine {
public:
  std::vector<std::string> voices() override { return names; }
  bool select(std::size_t index) override {
    selected = static_cast<int>(index);
    return canSelect;
  }
  bool speak(const std::string& text) override {
    spoken.push_back(text);
    return true;
  }
  std::vector<std::string> names = {"English", "Digalo Russian 1.0", "Russian"};
  bool canSelect = true;
  int selected = -1;
  std::vector<std::string> spoken;
};

} // namespace

class SpeechPageTest : public QObject {
  Q_OBJECT

private slots:
  void voicesAreListedAndTheChosenOneOpened();
  void withoutVoicesSpeechIsSwitchedOff();
  void checkButtonsSpeakOrSayTheVoiceIsNotReady();
  void talkingClockSpeaksAtTheMark();
};

void SpeechPageTest::voicesAreListedAndTheChosenOneOpened() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  Harness h(dir, {}, "[main]\nallowvoicemod=1\nvoiceengine=2\n", [&](Engine& e) { e.speech = &speech; });
  QCOMPARE(h.engine->settings.items("vmods"),
           (std::vector<std::string>{"English", "Digalo Russian 1.0 (рекомендуется)", "Russian"}));
  QCOMPARE(speech.selected, 2);
  QVERIFY(h.app->voice().ready());
}

void SpeechPageTest::withoutVoicesSpeechIsSwitchedOff() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  speech.names.clear();
  Harness h(dir, {}, "[main]\nallowvoicemod=1\n", [&](Engine& e) { e.speech = &speech; });
  QCOMPARE(h.engine->settings.items("vmods"), std::vector<std::string>{"[Голосовые синтезаторы не установлены]"});
  QVERIFY(!h.engine->settings.checked("allowvoice"));
  QVERIFY(!h.window->findChild<QCheckBox*>("allowvoice")->isEnabled());
  QVERIFY(!h.app->voice().ready());
}

void SpeechPageTest::checkButtonsSpeakOrSayTheVoiceIsNotReady() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  Harness h(dir, {}, "[main]\nallowvoicemod=1\nsaytime=1\nvoicemsg=1\n", [&](Engine& e) { e.speech = &speech; });
  h.window->findChild<QPushButton*>("Button14")->click();
  QCOMPARE(speech.spoken, std::vector<std::string>{"Проверка голосового модуля. Раз. Два. Три."});
  h.window->findChild<QAction*>("N22")->trigger();
  QCOMPARE(speech.spoken.size(), std::size_t{2});
  QVERIFY(QString::fromStdString(speech.spoken[1]).startsWith("Московское время  "));

  QTemporaryDir other;
  RecordingSpeech broken;
  broken.canSelect = false;
  Harness h2(other, {}, "[main]\nallowvoicemod=1\nsaytime=1\n", [&](Engine& e) { e.speech = &broken; });
  h2.window->findChild<QPushButton*>("Button13")->click();
  QCOMPARE(h2.messages, QStringList{"Голосовой модуль не инициализирован: перезапустите программу."});
  QVERIFY(broken.spoken.empty());
}

void SpeechPageTest::talkingClockSpeaksAtTheMark() {
  QTemporaryDir dir;
  RecordingSpeech speech;
  Harness h(dir, {}, "[main]\nallowvoicemod=1\nsaytime=1\nhalfhoursaytime=1\n", [&](Engine& e) { e.speech = &speech; });
  QVERIFY(h.app->clock().running());
  h.app->voice().tickAt({10, 30, 0});
  h.app->voice().tickAt({10, 30, 0});
  QCOMPARE(speech.spoken, std::vector<std::string>{"Московское время  десять часов тридцать минут"});
}

QTEST_MAIN(SpeechPageTest)
#include "speech_page_test.moc"
