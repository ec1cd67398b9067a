#pragma once

#include <QTranslator>

#include <string>

namespace vex {

class Transliteration;

// Qt's own texts (dialog buttons, the file and input dialogs, the edit menus) in Russian,
// from the translations the system ships with Qt, and in Latin letters while the program
// transliterates: every text the program shows goes through the one routine.
class QtTranslations : public QTranslator {
public:
  // Installs itself in the application; programDir is searched too, for a build that
  // carries its translations beside the program.
  QtTranslations(const Transliteration& translit, const std::string& programDir);
  ~QtTranslations() override;

  // Whether Qt's Russian translation was found.
  bool loaded() const { return m_loaded; }

  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override;
  bool isEmpty() const override { return !m_loaded; }

private:
  const Transliteration& m_translit;
  QTranslator m_russian;
  bool m_loaded = false;
};

} // namespace vex
