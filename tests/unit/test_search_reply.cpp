/*
 * Checks ParseSearchReply and ShowsLocation. ParseSearchReply splits a reply body on "::" and
 * fills a SearchReply with a found flag and the text for each box; ShowsLocation decides from a
 * parsed reply whether its location is shown. Reply builds a well-formed ten-field body, so each
 * data-driven test varies one field: equipment in field 3, altitude in field 5 and location in
 * field 9. The last test feeds oversized input and expects every field cut to MaxBoxCharacters,
 * with Cut set when a shown field was shortened.
 */
#include "search_reply.h"
#include "shown_text.h"

#include <QtTest>

namespace {

// A ten-field reply ending with a line break, as the service sends it, with the
// equipment, altitude and location given.
QByteArray Reply(const QByteArray &eqpt, const QByteArray &altitude = "35000",
                 const QByteArray &location = "Gander\n")
{
    // Field 9 keeps the body's final line break, which is why the location expectations end in CR
    // LF.
    return "0::BAW12::1234::" + eqpt + "::4::" + altitude + "::EGLL/KJFK::RMK/TCAS::DCT 5030 5040::" + location;
}

} // namespace

class TestSearchReply : public QObject
{
    Q_OBJECT

private slots:
    void fieldsFillTheirBoxes();
    void found_data();
    void found();
    void equipment_data();
    void equipment();
    void level_data();
    void level();
    void location_data();
    void location();
    void hugeFieldsAreCut_data();
    void hugeFieldsAreCut();
};

void TestSearchReply::fieldsFillTheirBoxes()
{
    // A single colon stays inside a field and byte 0xE9 becomes U+00E9. Blanks around a one-part
    // equipment are kept, LF becomes CR LF, the location loses only its leading blanks, and
    // altitude 35000 shows as level 350.
    const SearchReply reply = ParseSearchReply(
        "0::1::2:: B744 ::4::35000::EGLL/KJFK\xE9::RMK/ \n TCAS ::DCT 5030:5040::  Over the ocean  \n");
    QVERIFY(reply.Found);
    QCOMPARE(reply.Fplan, QStringLiteral("DCT 5030:5040"));
    QCOMPARE(reply.OrigDest, QStringLiteral("EGLL/KJFK\u00E9"));
    QCOMPARE(reply.Eqpt, QStringLiteral(" B744 "));
    QCOMPARE(reply.Notes, QStringLiteral("RMK/ \r\n TCAS "));
    QCOMPARE(reply.FL, QStringLiteral("350"));
    QCOMPARE(reply.Location, QStringLiteral("Over the ocean  \r\n"));
}

void TestSearchReply::found_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("fplan");
    QTest::addColumn<QString>("location");
    QTest::newRow("empty body") << QByteArray() << false << QString() << QString();
    QTest::newRow("not found text") << QByteArray("NOT FOUND\n") << false << QString() << QString();
    // Fewer than ten fields is not found. With an eleventh field the line break belongs to it, so
    // field 9 comes back without CR LF.
    QTest::newRow("nine fields") << QByteArray("0::1::2::3::4::5::6::7::8\n") << false << QString() << QString();
    QTest::newRow("ten fields") << QByteArray("0::1::2::3::4::5::6::7::8::9\n") << true << "8" << "9\r\n";
    QTest::newRow("more than ten: field 9 has no line break")
        << QByteArray("0::1::2::3::4::5::6::7::8::9::10\n") << true << "8" << "9";
    QTest::newRow("a single colon does not separate") << QByteArray("0::1::2::3::4::5::6::7::8:9\n") << false
                                                       << QString() << QString();
}

void TestSearchReply::found()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, found);
    QFETCH(QString, fplan);
    QFETCH(QString, location);
    const SearchReply reply = ParseSearchReply(body);
    QCOMPARE(reply.Found, found);
    QCOMPARE(reply.Fplan, fplan);
    QCOMPARE(reply.Location, location);
}

void TestSearchReply::equipment_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("eqpt");
    QTest::newRow("one part") << QByteArray("B744") << "B744";
    QTest::newRow("type and suffix") << QByteArray("B744/L") << "B744";
    QTest::newRow("type and empty suffix") << QByteArray("B744/") << "B744";
    // With three parts the rows take the middle one, unless the first part is four characters
    // long, in which case the first part is the type. Five or more parts are kept whole.
    QTest::newRow("three parts, prefix of 1") << QByteArray("H/B744/L") << "B744";
    QTest::newRow("three parts, prefix of 4 is the type") << QByteArray("B744/W/L") << "B744";
    QTest::newRow("three parts, prefix of 3") << QByteArray("ABC/B744/L") << "B744";
    QTest::newRow("three parts, empty prefix") << QByteArray("/B744/L") << "B744";
    QTest::newRow("four parts") << QByteArray("H/B744/L/X") << "B744";
    QTest::newRow("five parts kept whole") << QByteArray("H/B744/L/X/Y") << "H/B744/L/X/Y";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestSearchReply::equipment()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, eqpt);
    QCOMPARE(ParseSearchReply(Reply(field)).Eqpt, eqpt);
}

void TestSearchReply::level_data()
{
    QTest::addColumn<QByteArray>("altitude");
    QTest::addColumn<QString>("level");
    QTest::newRow("whole hundreds") << QByteArray("35000") << "350";
    // The altitude in feet is divided by 100 and printed without trailing zeros, so 35050 gives
    // 350.5 and 35001 gives 350.01.
    QTest::newRow("half hundred") << QByteArray("35050") << "350.5";
    QTest::newRow("odd feet") << QByteArray("35001") << "350.01";
    QTest::newRow("blanks and text after") << QByteArray("  8000 ft") << "80";
    QTest::newRow("below a hundred") << QByteArray("25") << "0.25";
    // Only a leading number is read, so text that starts with letters, or no text at all, gives
    // level 0.
    QTest::newRow("no number") << QByteArray("FL350") << "0";
    QTest::newRow("empty") << QByteArray() << "0";
    // 1E20 feet is 1E18 hundreds, written out in full rather than in exponent form.
    QTest::newRow("large stays decimal") << QByteArray("1E20") << "1000000000000000000";
    // A value too large to be finite gives an empty level rather than 0; 400 nines is past the
    // double range as well.
    QTest::newRow("too large to be finite") << QByteArray("1E400") << "";
    QTest::newRow("400 digits") << QByteArray(400, '9') << "";
    QTest::newRow("15 M digits") << QByteArray(15'000'000, '9') << "";
}

void TestSearchReply::level()
{
    QFETCH(QByteArray, altitude);
    QFETCH(QString, level);
    QCOMPARE(ParseSearchReply(Reply("B744", altitude)).FL, level);
}

void TestSearchReply::location_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("shows");
    QTest::newRow("place and line break") << QByteArray("Gander\n") << "Gander\r\n" << true;
    // A location of blanks and one line break is not shown. An empty or blank field without a
    // break is shown, and so are two line breaks.
    QTest::newRow("empty, with line break") << QByteArray("\n") << "\r\n" << false;
    QTest::newRow("blanks, with line break") << QByteArray("  \n") << "\r\n" << false;
    QTest::newRow("empty, without line break") << QByteArray() << "" << true;
    QTest::newRow("blanks only") << QByteArray("   ") << "" << true;
    QTest::newRow("place without line break") << QByteArray(" Gander ") << "Gander" << true;
    QTest::newRow("two lines") << QByteArray("\n\n") << "\r\n\r\n" << true;
}

void TestSearchReply::location()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, location);
    QFETCH(bool, shows);
    const SearchReply reply = ParseSearchReply(Reply("B744", "35000", field));
    QCOMPARE(reply.Location, location);
    QCOMPARE(ShowsLocation(reply), shows);
}

void TestSearchReply::hugeFieldsAreCut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("eqpt");
    QTest::addColumn<bool>("cut");
    // A cut field holds MaxBoxCharacters - 1 characters and an ellipsis, so it is exactly
    // MaxBoxCharacters long.
    const QString slashes = QString(MaxBoxCharacters - 1, QLatin1Char('/')) + QChar(0x2026);
    // 8 Mi "::" pairs make well over ten empty fields: the reply is found, with nothing to cut.
    QTest::newRow("8 Mi separators") << QByteArray("::").repeated(8 << 20) << true << "" << false;
    // Even equipment that is kept whole fits its box: it comes back as MaxBoxCharacters - 1
    // slashes and an ellipsis.
    QTest::newRow("type of 15 MiB of /") << Reply(QByteArray(15 << 20, '/')) << true << slashes << true;
    QTest::newRow("route of 1 MiB") << QByteArray("0::1::2::B744/L::4::35000::6::7::" + QByteArray(1 << 20, 'R') + "::9\n")
                                    << true << "B744" << true;
    // A route exactly MaxBoxCharacters long fits and is not flagged as cut; the MiB route above
    // is.
    QTest::newRow("route of a box's size") << QByteArray("0::1::2::B744/L::4::35000::6::7::" +
                                                         QByteArray(MaxBoxCharacters, 'R') + "::9\n")
                                           << true << "B744" << false;
    QTest::newRow("nine fields and 1 MiB") << QByteArray("0::1::2::3::4::5::6::7::" + QByteArray(1 << 20, '8'))
                                           << false << "" << false;
}

// Only the fields the panel takes are split out, each cut to what its box shows
// before it is split or read.
void TestSearchReply::hugeFieldsAreCut()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, found);
    QFETCH(QString, eqpt);
    QFETCH(bool, cut);
    const SearchReply reply = ParseSearchReply(body);
    QCOMPARE(reply.Found, found);
    QCOMPARE(reply.Eqpt, eqpt);
    QCOMPARE(reply.Cut, cut);
    // Every box text must fit MaxBoxCharacters, whether or not the reply was found.
    for (const QString &field : {reply.Fplan, reply.OrigDest, reply.Eqpt, reply.Notes, reply.FL, reply.Location})
        QVERIFY(field.size() <= MaxBoxCharacters);
}

QTEST_APPLESS_MAIN(TestSearchReply)
#include "test_search_reply.moc"

