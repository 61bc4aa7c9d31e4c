/*
 * Table-driven checks of two text helpers: CutText, which shortens text to a maximum length and
 * marks a cut with one ellipsis character, and ShownName, which turns control characters into
 * question marks and cuts long names to 64 characters. Each _data method fills rows that its test
 * method fetches and compares.
 */
#include "shown_text.h"

#include <QtTest>

// Outside text as a widget, a history line or the log shows it.
class TestShownText : public QObject
{
    Q_OBJECT

private slots:
    void cutText_data();
    void cutText();
    void shownName_data();
    void shownName();
};

void TestShownText::cutText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("short text whole") << "ABC" << 3 << "ABC";
    // With max 3, two characters remain and the ellipsis takes the third place, so the result is
    // still 3 long.
    QTest::newRow("one over: marked") << "ABCD" << 3 << QStringLiteral("AB") + ellipsis;
    QTest::newRow("nothing fits") << "ABCD" << 0 << "";
    // The emoji takes two UTF-16 units, and max 3 leaves two units before the ellipsis. A plus the
    // emoji's first half would fill them, so the emoji is dropped whole.
    QTest::newRow("never half a character")
        << QStringLiteral("A") + QString::fromUtf8("\U0001F600") + QStringLiteral("BC") << 3
        << QStringLiteral("A") + ellipsis;
}

void TestShownText::cutText()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, shown);
    QCOMPARE(CutText(text, max), shown);
}

void TestShownText::shownName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a fix") << "ERAKA" << "ERAKA";
    QTest::newRow("line breaks and NUL") << QStringLiteral("AB\r\nC") + QChar(0) + QStringLiteral("D") << "AB??C?D";
    QTest::newRow("DEL and C1 controls") << QStringLiteral("A\x7f") + QChar(0x85) + QStringLiteral("B") << "A??B";
    QTest::newRow("accents stay") << QString::fromUtf8("\u00C9TAIN") << QString::fromUtf8("\u00C9TAIN");
    QTest::newRow("64 characters whole") << QString(64, QLatin1Char('N')) << QString(64, QLatin1Char('N'));
    // 15 << 20 characters are cut to 63 plus the ellipsis, the 64 of the row above.
    QTest::newRow("15 MiB cut to 64") << QString(15 << 20, QLatin1Char('N'))
                                      << QString(63, QLatin1Char('N')) + QChar(0x2026);
}

void TestShownText::shownName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(ShownName(name), shown);
}

QTEST_APPLESS_MAIN(TestShownText)
#include "test_shown_text.moc"
