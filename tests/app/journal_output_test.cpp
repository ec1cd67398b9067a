// Under systemd the log of a headless run reaches the journal with the priorities journald
// reads ("<3>" errors, "<4>" warnings, "<6>" information), once, and without passwords; on
// any other standard error nothing changes.

#include "unattended_home.h"

#include <sys/stat.h>

namespace vex::test {
namespace {

enum Journal { NoJournal, ErrorIsJournal, BothAreJournal, AnotherStream };

class JournalOutputTest : public QObject {
  Q_OBJECT

private slots:
  void theLogCarriesJournalPriorities_data() {
    QTest::addColumn<int>("journal");
    QTest::newRow("no journal") << static_cast<int>(NoJournal);
    QTest::newRow("standard error is the journal") << static_cast<int>(ErrorIsJournal);
    QTest::newRow("both streams are the journal") << static_cast<int>(BothAreJournal);
    QTest::newRow("the journal is another stream") << static_cast<int>(AnotherStream);
  }
  void theLogCarriesJournalPriorities() {
    QFETCH(int, journal);
    UnattendedHome home;
    // A report file that cannot be made (a warning), an update from an address with a
    // password that refuses the connection (errors).
    writeFile(home.path() + "/not-a-folder", "");
    home.writeSettings("logfilepath=" + home.path().toUtf8() + "/not-a-folder/vexbase.log\n"
                       "http_update_url_mod3=http://admin:topsecret@127.0.0.1:" +
                       QByteArray::number(freeLoopbackPort()) + "/\n");
    const QString stream = home.path() + "/journal";
    writeFile(stream, "");
    struct stat info {};
    QCOMPARE(::stat(stream.toUtf8().constData(), &info), 0);
    const unsigned long long inode = info.st_ino + (journal == AnotherStream ? 1 : 0);
    if (journal != NoJournal)
      home.environment().insert("JOURNAL_STREAM", QString("%1:%2").arg(info.st_dev).arg(inode));

    QProcess program;
    program.setStandardErrorFile(stream, QIODevice::Append);
    if (journal == BothAreJournal) program.setStandardOutputFile(stream, QIODevice::Append);
    home.start(program, {"-autohttp"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    const QString journalText = QString::fromUtf8(readFile(stream));
    const QString outText = journal == BothAreJournal ? QString() : QString::fromUtf8(program.readAllStandardOutput());

    const QString failure = "Подсчет записей в базах недоступен";
    const QString warning = "Ошибка при создании файла отчета";
    const QString information = "Получение информации о доступных обновлениях";
    QVERIFY2(!journalText.contains("topsecret") && !outText.contains("topsecret"), qPrintable(journalText));
    if (journal == NoJournal || journal == AnotherStream) {
      QVERIFY2(!journalText.contains(QRegularExpression("^<\\d>", QRegularExpression::MultilineOption)),
               qPrintable(journalText));
      QVERIFY2(outText.contains(failure) && outText.contains(warning), qPrintable(outText));
      return;
    }
    const auto hasLine = [&](const QString& prefix, const QString& text) {
      return journalText.contains(QRegularExpression("^" + QRegularExpression::escape(prefix) + "[^\\n]*" +
                                                         QRegularExpression::escape(text),
                                                     QRegularExpression::MultilineOption));
    };
    QVERIFY2(hasLine("<3>", failure), qPrintable(journalText));
    QVERIFY2(hasLine("<4>", warning), qPrintable(journalText));
    QVERIFY2(hasLine("<6>", information), qPrintable(journalText));
    QVERIFY2(journalText.count(failure) == 1, "each line once");
    // Standard output that is not the journal keeps the plain log.
    QCOMPARE(outText.contains(failure), journal == ErrorIsJournal);
  }
};

} // namespace
} // namespace vex::test

QTEST_GUILESS_MAIN(vex::test::JournalOutputTest)
#include "journal_output_test.moc"
