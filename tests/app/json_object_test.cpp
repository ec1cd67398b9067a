// The JSON --status prints: every text reaches a JSON reader as it was, whatever it holds.

#include "app/json_object.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class JsonObjectTest : public QObject {
  Q_OBJECT

private slots:
  void textsReadBackAsTheyWere_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << QByteArray("/var/lib/bases") << "/var/lib/bases";
    QTest::newRow("quotes and backslashes") << QByteArray("C:\\\"base\"\\") << "C:\\\"base\"\\";
    QTest::newRow("Cyrillic") << QByteArray("/home/пользователь/базы") << "/home/пользователь/базы";
    QTest::newRow("control characters") << QByteArray("a\tb\nc\rd\x01" "e\x1f") << "a\tb\nc\rd\x01" "e\x1f";
    QTest::newRow("Windows-1251") << QByteArray("\xe1\xe0\xe7\xfb") << "базы";
    QTest::newRow("empty") << QByteArray() << "";
  }
  void textsReadBackAsTheyWere() {
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    vex::JsonObject nested;
    nested.text("inner", text.toStdString()).number("n", -5);
    vex::JsonObject json;
    json.text("value", text.toStdString()).boolean("yes", true).null("none").object("nested", nested);
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(QByteArray::fromStdString(json.str()), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, json.str().c_str());
    QCOMPARE(parsed["value"].toString(), read);
    QCOMPARE(parsed["nested"].toObject()["inner"].toString(), read);
    QCOMPARE(parsed["nested"].toObject()["n"].toInt(), -5);
    QCOMPARE(parsed["yes"].toBool(), true);
    QVERIFY(parsed["none"].isNull());
  }

  void anEmptyObjectIsValid() { QCOMPARE(vex::JsonObject().str(), std::string("{}")); }
};

QTEST_APPLESS_MAIN(JsonObjectTest)
#include "json_object_test.moc"
