#include "app/install_layout.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Where the program looks for what it brings, by what lies around its folder.
class InstallLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void followsTheFoldersAroundTheProgram_data();
  void followsTheFoldersAroundTheProgram();
};

void InstallLayoutTest::followsTheFoldersAroundTheProgram_data() {
  QTest::addColumn<QStringList>("folders");  // made below the root
  QTest::addColumn<QString>("program");      // the program's folder below the root
  QTest::addColumn<QString>("dataDir");      // expected, below the root
  QTest::addColumn<QString>("libraryDir");
  QTest::newRow("build folder") << QStringList{"build/data"} << "build/" << "build/" << "build/";
  QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/vexbase"} << "usr/bin/"
                             << "usr/share/vexbase/" << "usr/lib/vexbase/";
  QTest::newRow("data beside wins") << QStringList{"usr/bin/data", "usr/share/vexbase"} << "usr/bin/"
                                    << "usr/bin/" << "usr/bin/";
  QTest::newRow("neither: the program's folder, to be named when missing")
      << QStringList{"opt/vexbase"} << "opt/vexbase/" << "opt/vexbase/" << "opt/vexbase/";
  QTest::newRow("a data file is not the data folder")
      << QStringList{"usr/bin", "usr/share"} << "usr/bin/" << "usr/bin/" << "usr/bin/";
}

void InstallLayoutTest::followsTheFoldersAroundTheProgram() {
  QFETCH(QStringList, folders);
  QFETCH(QString, program);
  QFETCH(QString, dataDir);
  QFETCH(QString, libraryDir);
  QTemporaryDir root;
  for (const QString& folder : folders) QVERIFY(QDir(root.path()).mkpath(folder));
  if (QTest::currentDataTag() == QByteArray("a data file is not the data folder")) {
    QFile file(root.path() + "/usr/share/vexbase");
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  const std::string base = root.path().toStdString() + "/";
  const vex::InstallLayout layout = vex::installLayoutOf(base + program.toStdString());
  QCOMPARE(QString::fromStdString(layout.dataDir), QString::fromStdString(base) + dataDir);
  QCOMPARE(QString::fromStdString(layout.libraryDir), QString::fromStdString(base) + libraryDir);
}

QTEST_MAIN(InstallLayoutTest)
#include "install_layout_test.moc"
