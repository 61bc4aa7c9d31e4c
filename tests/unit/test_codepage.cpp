/*
 * Checks conversion between QString and Windows-1252 bytes, and upper-casing kept inside that code
 * page. ToCodePage and FromCodePage are tested as inverses over all 256 byte values. CodePageUpper
 * is tested as a case mapping that never leaves the code page or changes the string's length.
 */
#include "codepage.h"

#include <QtTest>

// The Windows-1252 layout of files, the log and requests, and upper case within it.
class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void toCodePage_data();
    void toCodePage();
    void everyByteRoundTrips();
    void upperCase_data();
    void upperCase();
};

void TestCodePage::toCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("outside the code page") << QStringLiteral("A\u0142B\u4e2dC") << QByteArray("\x41\x3f\x42\x3f\x43");
    // A character beyond 16 bits, held as a surrogate pair, becomes a single substitute byte, not
    // two.
    QTest::newRow("beyond 16 bits is one character") << QStringLiteral("A\U0001F600B") << QByteArray("A?B");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("upper half") << QStringLiteral("\u00abcaf\u00e9\u00bb") << QByteArray("\xab" "caf\xe9\xbb");
    QTest::newRow("bytes 80 to 9F") << QStringLiteral("\u20ac\u2026\u0160\u0178") << QByteArray("\x80\x85\x8a\x9f");
    QTest::newRow("line ends and TAB") << QStringLiteral("a\tb\r\n") << QByteArray("a\tb\r\n");
}

void TestCodePage::toCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ToCodePage(text), bytes);
}

void TestCodePage::everyByteRoundTrips()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = FromCodePage(all);
    QCOMPARE(text.size(), 256);
    // Every byte, including those Windows-1252 leaves undefined, must come back unchanged, so
    // reading has to give each byte its own character.
    QCOMPARE(ToCodePage(text), all);
    // Byte 0x80 reads as U+20AC rather than as U+0080, so the 80–9F range follows Windows-1252 and
    // not Latin-1.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x1A), QChar(0x1A)); // read as it stands, never written for a lost character
}

void TestCodePage::upperCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("letters and digits") << "baw123 mo" << "BAW123 MO";
    QTest::newRow("accented letters") << QStringLiteral("\u00e9\u00e0\u00fe") << QStringLiteral("\u00c9\u00c0\u00de");
    QTest::newRow("capitals in bytes 80 to 9F") << QStringLiteral("\u0161\u0153\u017e\u00ff")
                                                << QStringLiteral("\u0160\u0152\u017d\u0178");
    // An upper case that would turn one character into two is not applied, so the string keeps its
    // length.
    QTest::newRow("sharp s keeps its length") << QStringLiteral("\u00df\u00df") << QStringLiteral("\u00df\u00df");
    QTest::newRow("micro sign stays in the code page") << QStringLiteral("\u00b5a") << QStringLiteral("\u00b5A");
    QTest::newRow("capital outside the code page") << QStringLiteral("\u0142") << QStringLiteral("\u0142");
    QTest::newRow("not a letter") << QStringLiteral("\u00f7/") << QStringLiteral("\u00f7/");
}

void TestCodePage::upperCase()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(CodePageUpper(text), upper);
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "test_codepage.moc"
