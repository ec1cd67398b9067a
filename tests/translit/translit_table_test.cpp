#include "translit/dialogs.h"
#include "translit/translit_table.h"

#include "support/recording_ui_port.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(TranslitTable, BuiltInTable) {
  const auto table = TranslitTable::builtIn();
  struct Case {
    const char* text;
    const char* latin;
  } cases[] = {
      {"Привет", "Privet"},
      {"Щука", "Sch'uka"},
      {"объём", "ob`ёm"}, // ё is not a letter of the table and passes unchanged
      {"ЧЩЮЯЪЫЬЭ", "ChSch'YuYa`Y'''E`"},
      {"чщюяъыьэ", "chsch'yuya`y'''e`"},
      {"Ёлка: 100% OK", "Ёlka: 100% OK"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(table.apply(c.text), c.latin) << c.text;
}

TEST(TranslitTable, FileLinesFollowTheTitle) {
  // Line 2 is "А", its lower case is derived; a later line for "а" overrides the derived
  // text; letters that no line reaches disappear.
  std::string file = "My table\r\nAA\r\nBb\n";
  const auto table = TranslitTable::fromFileText(file);
  EXPECT_EQ(table.apply("Аа Бб Вв"), "AAaa Bbbb ");

  std::string full = "title\n";
  for (int i = 0; i < 32; ++i) full += "U" + std::to_string(i) + "\n";
  full += "lower-a\n";
  const auto overridden = TranslitTable::fromFileText(full);
  EXPECT_EQ(overridden.apply("Аа"), "U0lower-a");
  EXPECT_EQ(overridden.apply("б"), "u1");
}

TEST(TranslitTable, ReadsAtMostSixtyFourLines) {
  std::string file = "title\n";
  for (int i = 0; i < 70; ++i) file += "x" + std::to_string(i) + "\n";
  const auto table = TranslitTable::fromFileText(file);
  EXPECT_EQ(table.entry(255), "x63");
  EXPECT_EQ(table.apply("Я"), "x31");
}

TEST(TranslitTable, TitleOnlyOrEmptyFileLeavesEveryLetterEmpty) {
  for (const char* text : {"", "title only", "title\n"})
    EXPECT_EQ(TranslitTable::fromFileText(text).apply("Дом 1"), " 1") << text;
}

TEST(TranslitTable, LoadPrefersTheFileBesideTheProgram) {
  test::ScratchDir dir;
  EXPECT_EQ(LoadTranslitTable(dir.path()).apply("Щ"), "Sch'") << "built-in without a file";
  // The file is Windows-1251, as the Windows program wrote it.
  test::writeFile(dir / "rlat.tab", "\xD2\xE0\xE1\xEB\xE8\xF6\xE0\r\nAA\r\n");
  const auto table = LoadTranslitTable(dir.path());
  EXPECT_EQ(table.apply("Аа"), "AAaa");
  EXPECT_EQ(table.apply("Щ"), "") << "the built-in table is not used when the file exists";
}

TEST(TranslitTable, ShippedFileMatchesTheBuiltInTable) {
  const auto shipped = LoadTranslitTable(VEXBASE_DATA);
  const auto builtIn = TranslitTable::builtIn();
  for (int code = TranslitTable::FirstCode; code < TranslitTable::FirstCode + TranslitTable::Size; ++code)
    EXPECT_EQ(shipped.entry(code), builtIn.entry(code)) << code;
}

TEST(Transliteration, ModeDecidesWhetherTranslitChangesText) {
  Transliteration translit;
  EXPECT_EQ(translit.Translit("Отчет"), "Отчет");
  EXPECT_EQ(translit.TranslitAlways("Отчет"), "Otchet");
  translit.setMode(true);
  EXPECT_EQ(translit.Translit("Отчет"), "Otchet");
}

class DialogsTest : public ::testing::Test {
protected:
  test::RecordingUiPort ui;
  Transliteration translit;
  Dialogs dialogs{ui, translit};
};

TEST_F(DialogsTest, AskDlgReturnsTheCodeOfThePressedButton) {
  struct Case {
    ButtonSet buttons;
    int pressed;
  } cases[] = {
      {Button::Yes | Button::Ignore, answer::Yes},
      {Button::Yes | Button::Ignore, answer::Ignore},
      {Button::Ok | Button::Cancel, answer::Ok},
      {Button::Ok | Button::Cancel, answer::Cancel},
      {Button::Yes | Button::No, answer::No},
  };
  for (const auto& c : cases) {
    ui.scriptAnswer(c.pressed);
    EXPECT_EQ(dialogs.AskDlg("Вопрос?", c.buttons), c.pressed);
  }
  EXPECT_EQ(answer::Ok, 1);
  EXPECT_EQ(answer::Cancel, 2);
  EXPECT_EQ(answer::Ignore, 5);
  EXPECT_EQ(answer::Yes, 6);
  EXPECT_EQ(answer::No, 7);
}

TEST_F(DialogsTest, InfoBoxShowsOnlyTheThreeKinds) {
  for (int kind : {0, 1, 2, 12, 253, 254, 255}) dialogs.InfoBox("Текст", kind);
  const auto shown = ui.messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, InfoKind::Information);
  EXPECT_EQ(shown[1].kind, InfoKind::Warning);
  EXPECT_EQ(shown[2].kind, InfoKind::Error);
}

TEST_F(DialogsTest, WrappersTransliterateOnlyInThatMode) {
  dialogs.InfoBox("Ошибка", 255);
  dialogs.AskDlg("Выйти?", Button::Yes | Button::No);
  EXPECT_EQ(ui.messages().back().text, "Ошибка");
  EXPECT_EQ(ui.questions().back().text, "Выйти?");

  translit.setMode(true);
  dialogs.InfoBox("Ошибка", 255);
  dialogs.AskDlg("Выйти?", Button::Yes | Button::No);
  EXPECT_EQ(ui.messages().back().text, "Oshibka");
  EXPECT_EQ(ui.questions().back().text, "Vy'yti?");
}

TEST_F(DialogsTest, AskInputTransliteratesItsTextsButNeverTheAnswer) {
  translit.setMode(true);
  ui.scriptInput("Сервер");
  EXPECT_EQ(dialogs.AskInput("Адрес", "Введите адрес", "нет"), "Сервер");
  EXPECT_EQ(ui.inputs().back(), "Adres|Vvedite adres|net");
  EXPECT_EQ(dialogs.AskInput("Адрес", "Введите", "нет"), "net") << "cancelled: the default";
}

} // namespace
} // namespace vex
