/*
 * Tests HeldField, which turns a field value into the text a record slot keeps. Line breaks and
 * TAB become blanks. Other control characters, characters outside the code page and any character
 * beyond 16 bits become '?'. Runs of '|' shrink to one, and a trailing '|' is dropped. The text is
 * cut to a length that depends on the field's position, and a flag reports whether anything was
 * lost. Each data row is also held a second time and passed through WritableField, so one table
 * checks both the first result and its stability.
 */
#include "flight_table.h"

#include <QtTest>

// What a slot holds is what a save writes and a reload gives back.
class TestHeldField : public QObject
{
    Q_OBJECT
private slots:
    void heldField_data();
    void heldField();
    void hugeValueIsReadOnlyAsFarAsTheLimit();
};

void TestHeldField::heldField_data()
{
    QTest::addColumn<int>("position"); // of the record order
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("cut");
    // Exactly MaxHeldFieldCharacters characters, so the rows below can sit just at, under and over
    // the cut.
    const QString limit(MaxHeldFieldCharacters, QLatin1Char('C'));
    QTest::newRow("plain") << 1 << "BAW117" << "BAW117" << false;
    // CR and LF each become a blank, so the CRLF pair leaves two blanks and not one.
    QTest::newRow("line breaks and TAB as blanks") << 16 << "A\r\nB\tC" << "A  B C" << false;
    QTest::newRow("ESC and NUL as ?") << 1 << QStringLiteral("EV\x1b[31mIL") + QChar(0) << "EV?[31mIL?" << false;
    QTest::newRow("DEL and C1 as ?") << 16 << QStringLiteral("A\x7f") + QChar(0x90) + QChar(0x9d) << "A???" << false;
    QTest::newRow("outside the code page as ?") << 1 << QStringLiteral("Ж1") << "?1" << false;
    // The emoji is a surrogate pair inside a QString, yet only one '?' is expected, so the pair is
    // replaced as a whole.
    QTest::newRow("beyond 16 bits as one ?") << 1 << QString::fromUcs4(U"A\U0001F600B") << "A?B" << false;
    QTest::newRow("lone surrogate as ?") << 1 << QStringLiteral("A") + QChar(0xD800) << "A?" << false;
    QTest::newRow("code page kept") << 16 << QStringLiteral("€ŽÿÀ") << QStringLiteral("€ŽÿÀ") << false;
    QTest::newRow("run of separators") << 16 << "A||||B" << "A|B" << false;
    QTest::newRow("trailing separator") << 1 << "AB|" << "AB" << false;
    // A value made only of separators is held as "?" and not as empty, unlike the truly empty
    // value in the next row.
    QTest::newRow("separators alone") << 1 << "|||" << "?" << false;
    QTest::newRow("empty stays empty") << 1 << "" << "" << false;
    // At position 15 these rows keep four characters: "B74|7" cuts to "B74|", the now trailing '|'
    // is dropped, and the result is "B74" with the cut reported.
    QTest::newRow("cut leaves no trailing separator") << 15 << "B74|7" << "B74" << true;
    // Only separators lie past the limit, and they would be dropped anyway, so nothing is lost and
    // no cut is reported.
    QTest::newRow("separators after the limit are no cut") << 15 << "B744|||" << "B744" << false;
    QTest::newRow("text after separators at the limit is") << 15 << "B744||X" << "B744" << true;
    // Position 2 keeps five characters, so "ABCDEFGH" loses "FGH".
    QTest::newRow("cut point") << 2 << "ABCDEFGH" << "ABCDE" << true;
    QTest::newRow("long callsign then |X") << 1 << limit + "|X" << limit << true;
    QTest::newRow("callsign at the limit") << 1 << limit << limit << false;
    // Cutting at the limit leaves a '|' at the end, which is then dropped, so the held callsign is
    // one character shorter than the limit.
    QTest::newRow("long callsign ending in |") << 1 << QString(MaxHeldFieldCharacters - 1, QLatin1Char('C')) + "|X"
                                               << QString(MaxHeldFieldCharacters - 1, QLatin1Char('C')) << true;
}

void TestHeldField::heldField()
{
    QFETCH(int, position);
    QFETCH(QString, value);
    QFETCH(QString, held);
    QFETCH(bool, cut);
    bool wasCut = false;
    const QString result = HeldField(position, value, &wasCut);
    QCOMPARE(result, held);
    QCOMPARE(wasCut, cut);
    // Idempotent, and a save writes it as it is held.
    bool cutAgain = false;
    // Holding the held text again must give it back unchanged and report no cut, or a save and
    // reload would drift.
    QCOMPARE(HeldField(position, result, &cutAgain), result);
    QVERIFY(!cutAgain);
    QCOMPARE(WritableField(result), result);
    // Only position 1 rows are checked against HeldCallsign, which takes the value alone and has
    // no cut flag.
    if (position == 1)
        QCOMPARE(HeldCallsign(value), held);
}

void TestHeldField::hugeValueIsReadOnlyAsFarAsTheLimit()
{
    // A 20 MiB value at position 16 must come back as exactly MaxHeldFieldCharacters characters,
    // with the cut flag set.
    const QString huge(20 * 1024 * 1024, QLatin1Char('N'));
    bool cut = false;
    QCOMPARE(HeldField(16, huge, &cut), QString(MaxHeldFieldCharacters, QLatin1Char('N')));
    QVERIFY(cut);
}

QTEST_APPLESS_MAIN(TestHeldField)
#include "test_held_field.moc"
