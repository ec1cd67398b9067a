/*
 * Builds a QMessageBox for each data row after setting up QtTranslations over the built-in
 * transliteration table, and compares the text Qt gives one standard button with the expected
 * string.
 */
#include "gui/qt_translations.h"

#include "translit/translit_table.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using vex::QtTranslations;
using vex::Transliteration;

// Qt's dialog buttons speak Russian, or Latin letters while the program transliterates.
class QtTranslationsTest : public QObject {
  Q_OBJECT

private slots:
  void dialogButtons_data();
  void dialogButtons();
};

void QtTranslationsTest::dialogButtons_data() {
  QTest::addColumn<bool>("transliterate");
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("text");
  // Each button carries its Cyrillic text and its Latin form; every button yields a plain row and
  // a translit row, eight in all, named by the Latin text.
  const std::pair<QMessageBox::StandardButton, std::pair<const char*, const char*>> buttons[] = {
      {QMessageBox::Yes, {"&Да", "&Da"}},
      {QMessageBox::No, {"&Нет", "&Net"}},
      {QMessageBox::Cancel, {"Отмена", "Otmena"}},
      {QMessageBox::Ignore, {"Пропустить", "Propustit''"}},
  };
  for (const auto& [button, texts] : buttons) {
    QTest::addRow("%s", texts.second) << false << int(button) << QString::fromUtf8(texts.first);
    QTest::addRow("%s translit", texts.second) << true << int(button) << QString::fromUtf8(texts.second);
  }
}

void QtTranslationsTest::dialogButtons() {
  QFETCH(bool, transliterate);
  QFETCH(int, button);
  QFETCH(QString, text);
  const Transliteration translit(vex::TranslitTable::builtIn(), transliterate);
  // The check below needs Qt's Russian translation installed, as its failure message says;
  // translations stays alive while the box is built.
  const QtTranslations translations(translit, "/nonexistent/");
  QVERIFY2(translations.loaded(), "Qt's Russian translation (qt6-translations-l10n) is installed");
  QMessageBox box(QMessageBox::Question, "Vexbase", "?", QMessageBox::StandardButton(button));
  QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
