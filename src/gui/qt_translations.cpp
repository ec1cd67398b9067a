/*
 * Serves Qt's own strings in Russian. The constructor loads the qtbase catalog from Qt's
 * translations folder or, failing that, from programDir + "translations", and installs itself; the
 * destructor removes it. translate() passes the Russian text through unchanged and transliterates
 * it only while the transliteration mode is on.
 */
#include "gui/qt_translations.h"

#include "translit/translit_table.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace vex {

QtTranslations::QtTranslations(const Transliteration& translit, const std::string& programDir) : m_translit(translit) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  // programDir is joined without a separator, so it must already end in one.
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QString::fromStdString(programDir) + QStringLiteral("translations")})
    if (m_russian.load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      m_loaded = true;
      break;
    }
  QCoreApplication::installTranslator(this);
}

QtTranslations::~QtTranslations() { QCoreApplication::removeTranslator(this); }

QString QtTranslations::translate(const char* context, const char* sourceText, const char* disambiguation,
                                  int n) const {
  const QString russian = m_russian.translate(context, sourceText, disambiguation, n);
  if (russian.isEmpty() || !m_translit.mode()) return russian;
  return QString::fromStdString(m_translit.TranslitAlways(russian.toStdString()));
}

} // namespace vex
