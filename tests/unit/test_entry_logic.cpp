/*
 * Qt Test unit tests for the flight-entry logic. They cover the next-point estimate, conversion of
 * a T-prefixed Mach entry, storing a new clearance, applying a position report, the NEW/OPR/DEL
 * log lines, the handoff record text and the scripted random test flight. initTestCase moves into
 * a temporary directory and loads the waypoints once. init clears unidentified waypoints before
 * each test, and cleanup unhooks any history sink. Most tests read rows from a matching _data
 * table, and the BoxAndField table lets one body drive any entry box by name.
 */
#include "entry_logic.h"
#include "mod_DME.h"
#include "mod_data.h"
#include "numeric_text.h"
#include "sample_flights.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The flight of the worked example: over 5030 at 1200, F350 M82, 5040 at 1249.
FlightRecord ExampleFlight()
{
    FlightRecord flight;
    // The values it fills can be read off the "full" row of handoffRecord_data: 5030 at 1200,
    // F350, M82, 5040 at 1249, next 5050, direction W, SELCAL ABCD, EGLLKJFK, B744.
    SetEstimateExample(flight, QStringLiteral("BAW123"), QStringLiteral("RR"), QStringLiteral("old note"));
    return flight;
}

// The boxes as opening the flight leaves them: the first group empty, the rest prefilled.
EntryBoxes OpenedBoxes(const FlightRecord &flight)
{
    // The second group must carry the stored values, because an empty OrigDest or Notes box
    // empties the field when a report is applied. The first group may stay empty, because an empty
    // point box keeps the stored point.
    EntryBoxes boxes;
    boxes.OrigDest = flight.OrigDest;
    boxes.EQPT = flight.Eqpt;
    boxes.SELCAL = flight.Selcal;
    boxes.Track = flight.Track;
    // Only a stored 1 ticks the box, so any other Inbound value opens unticked.
    boxes.Inbound = flight.Inbound == 1;
    boxes.Fplan = flight.Fplan;
    boxes.Notes = flight.Notes;
    return boxes;
}

// Pairs a box name with member pointers to the EntryBoxes box and the FlightRecord field it lands
// in. This lets one data-driven body write any box with .* and read back its field.
struct BoxAndField {
    const char *name;
    QString EntryBoxes::*box;
    QString FlightRecord::*field;
};

// Only the string boxes are listed; the West, East and Inbound ticks are tested separately. The
// names must match the "box" column of the _data tables.
const BoxAndField kBoxesAndFields[] = {
    {"Flightnum", &EntryBoxes::Flightnum, &FlightRecord::Callsign},
    {"WPT1", &EntryBoxes::WPT1, &FlightRecord::Wpt1},
    {"WPT1Z", &EntryBoxes::WPT1Z, &FlightRecord::Wpt1Z},
    {"FL", &EntryBoxes::FL, &FlightRecord::FL},
    {"Mach", &EntryBoxes::Mach, &FlightRecord::Mach},
    {"WPT2", &EntryBoxes::WPT2, &FlightRecord::Wpt2},
    {"WPT2Z", &EntryBoxes::WPT2Z, &FlightRecord::Wpt2Z},
    {"WPT3", &EntryBoxes::WPT3, &FlightRecord::Wpt3},
    {"OrigDest", &EntryBoxes::OrigDest, &FlightRecord::OrigDest},
    {"EQPT", &EntryBoxes::EQPT, &FlightRecord::Eqpt},
    {"SELCAL", &EntryBoxes::SELCAL, &FlightRecord::Selcal},
    {"Track", &EntryBoxes::Track, &FlightRecord::Track},
    {"Fplan", &EntryBoxes::Fplan, &FlightRecord::Fplan},
    {"Notes", &EntryBoxes::Notes, &FlightRecord::Notes},
};

// Linear search by name. An unknown name ends the run through qFatal, so a misspelt data row
// cannot quietly test some other field.
const BoxAndField &BoxNamed(const QString &name)
{
    for (const BoxAndField &entry : kBoxesAndFields) {
        if (name == QLatin1String(entry.name))
            return entry;
    }
    qFatal("no box %s", qPrintable(name));
}

// Answers the listed draws in turn; counts how many were taken.
struct ScriptedDraws {
    // Draws are answered in list order.
    QList<double> values;
    // Index of the next draw, and after the run the number of draws made.
    int taken = 0;
};

// The lambda holds the shared_ptr by value, so the script outlives every copy of the RandomSource
// and the test can still read taken afterwards. A draw past the end of the list answers 0.0 and
// still counts: with six values, a seventh call returns 0.0 and leaves taken at 7.
RandomSource Scripted(const std::shared_ptr<ScriptedDraws> &draws)
{
    return [draws]() { return draws->values.value(draws->taken++, 0.0); };
}

} // namespace

// Needed so that FlightRecord can serve as a QTest data column in handoffRecord_data.
Q_DECLARE_METATYPE(FlightRecord)

class TestEntryLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nextPointEstimate_data();
    void nextPointEstimate();
    void estimateLooksUpSecondPointOnlyAfterFirst();

    void machEntry_data();
    void machEntry();
    void machEntryOfAbsurdSpeedIsWholeDigits();

    void newClearanceStoresBoxes();
    void newClearanceCutsAndKeepsTypedEstimate();
    void newClearanceUpperCase_data();
    void newClearanceUpperCase();
    void newClearanceDirectionAndInbound_data();
    void newClearanceDirectionAndInbound();
    void newClearanceLine_data();
    void newClearanceLine();

    void positionReportField_data();
    void positionReportField();
    void untouchedPositionReportChangesNothing();
    void positionReportEstimate_data();
    void positionReportEstimate();
    void positionReportLine_data();
    void positionReportLine();

    void deletionLine();

    void handoffRecord_data();
    void handoffRecord();

    void randomTestFlight_data();
    void randomTestFlight();
    void trackPointsResolve();

private:
    QTemporaryDir m_workDir; // the unidentified-point log lands here
};

// Switches the process working directory before loading, so files reached by relative path fall
// inside the temporary directory and vanish with it. Waypoints are loaded once for the whole run.
void TestEntryLogic::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QDir::setCurrent(m_workDir.path());
    LoadWaypoints();
}

// Clears the unidentified-waypoint state, so unknown points met in one test do not shape what the
// next one sees.
void TestEntryLogic::init()
{
    ResetUnidWaypoints();
}

// The sink set in estimateLooksUpSecondPointOnlyAfterFirst captures a local list by reference.
// Dropping it after each test keeps later calls from writing into a list that no longer exists.
void TestEntryLogic::cleanup()
{
    SetHistorySink(nullptr);
}

// Each row gives the time over the first point, both points, level, Mach and the expected arrival
// at the second point as HHMM. An empty string means no estimate.
void TestEntryLogic::nextPointEstimate_data()
{
    QTest::addColumn<QString>("T");
    QTest::addColumn<QString>("P1");
    QTest::addColumn<QString>("P2");
    QTest::addColumn<QString>("FL");
    QTest::addColumn<QString>("Mach");
    QTest::addColumn<QString>("expected");

    // 5030 to 5130 is 60 NM; Mach 31.25 at F400 is 180 kt, so 20 minutes.
    QTest::newRow("worked example") << "1200" << "5030" << "5040" << "350" << "82" << "1249";
    // 2350 plus 20 minutes passes 2400 and wraps to 0010.
    QTest::newRow("wraps past midnight") << "2350" << "5030" << "5130" << "400" << "31.25" << "0010";
    // Hours come from the first two characters and minutes from the last two, "5Z", read as 5.
    // 14:05 plus 20 minutes gives 1425.
    QTest::newRow("minutes from last two characters") << "1415Z" << "5030" << "5130" << "400" << "31.25" << "1425";
    // Both points are the same, so the distance is zero. Each part of ".5.5" rounds half up to 1,
    // giving 1 hour 1 minute, or 0101.
    QTest::newRow("halves round up") << ".5.5" << "5030" << "5030" << "400" << "82" << "0101";
    // "-9" is read as -9 hours and -9 minutes, which is -549 minutes. Adding a day of 1440 gives
    // 891 minutes, or 1451.
    QTest::newRow("negative time wraps back") << "-9" << "5030" << "5030" << "400" << "82" << "1451";
    // Mach 0.5 in hundredths is 0.005, which is 2.88 kt. 60 NM then takes 1250 minutes; 720 + 1250
    // - 1440 = 530, or 0850.
    QTest::newRow("just under a day") << "1200" << "5030" << "5130" << "400" << "0.5" << "0850";
    // At Mach 0.4 the leg takes over 26 hours, and a trip of a day or more gives no estimate.
    QTest::newRow("a day or more") << "1200" << "5030" << "5130" << "400" << "0.4" << "";
    // Mach is read in hundredths, so ".82" is a hundredth of the intended speed and the leg takes
    // days.
    QTest::newRow("Mach typed as a fraction") << "1200" << "5030" << "5040" << "350" << ".82" << "";
    // Speeds too small, too large or overflowing give no estimate rather than a garbage time.
    QTest::newRow("tiny Mach") << "1200" << "5030" << "5040" << "350" << "1E-308" << "";
    QTest::newRow("infinite speed") << "1200" << "5030" << "5040" << "400" << "1E308" << "";
    QTest::newRow("absurd low level") << "1200" << "5030" << "5040" << "-1E308" << "82" << "";
    QTest::newRow("Mach 0") << "1200" << "5030" << "5040" << "350" << "0" << "";
    QTest::newRow("Mach not a number") << "1200" << "5030" << "5040" << "350" << "M82" << "";
    // A T-prefixed entry must go through ConvertMachEntry first; it is not a number here.
    QTest::newRow("unconverted T entry") << "1200" << "5030" << "5040" << "350" << "T470" << "";
    QTest::newRow("no time") << "" << "5030" << "5040" << "350" << "82" << "";
    QTest::newRow("no first point") << "1200" << "" << "5040" << "350" << "82" << "";
    QTest::newRow("no second point") << "1200" << "5030" << "" << "350" << "82" << "";
    QTest::newRow("no level") << "1200" << "5030" << "5040" << "" << "82" << "";
    QTest::newRow("no Mach") << "1200" << "5030" << "5040" << "350" << "" << "";
    // A point that LookupWaypoint cannot find blocks the estimate, just as a missing one does.
    QTest::newRow("unknown first point") << "1200" << "QQQQQ" << "5040" << "350" << "82" << "";
    QTest::newRow("unknown second point") << "1200" << "5030" << "QQQQQ" << "350" << "82" << "";
}

void TestEntryLogic::nextPointEstimate()
{
    QFETCH(QString, T);
    QFETCH(QString, P1);
    QFETCH(QString, P2);
    QFETCH(QString, FL);
    QFETCH(QString, Mach);
    QFETCH(QString, expected);
    QCOMPARE(NextPointEstimate(T, P1, P2, FL, Mach), expected);
}

// The first point is unknown, so exactly one UNID line is reported, for QQQQQ. The second unknown
// point, RRRRR, is never looked up.
void TestEntryLogic::estimateLooksUpSecondPointOnlyAfterFirst()
{
    QStringList reported;
    // Captures by reference; cleanup removes the sink before the list goes out of scope.
    SetHistorySink([&reported](const QString &line) { reported.append(line); });
    QCOMPARE(NextPointEstimate(QStringLiteral("1200"), QStringLiteral("QQQQQ"), QStringLiteral("RRRRR"),
                               QStringLiteral("350"), QStringLiteral("82")),
             QString());
    QCOMPARE(reported.size(), 1);
    QVERIFY(reported.first().endsWith(QStringLiteral(" UNID WPT QQQQQ")));
}

// A leading capital T marks a speed in knots. It becomes whole Mach hundredths, rounded down, for
// the level given. Any other form comes back unchanged.
void TestEntryLogic::machEntry_data()
{
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QString>("FL");
    QTest::addColumn<QString>("expected");

    QTest::newRow("T470 at 350") << "T470" << "350" << "82";
    // 470 / 576 × 100 = 81.6, rounded down to 81. At F350 a lower Mach-one speed lifts the result
    // to 82.
    QTest::newRow("T470 at 370") << "T470" << "370" << "81";
    QTest::newRow("T470 at 360 uses 576") << "T470" << "360" << "81";
    // 1 / 576 × 100 is about 0.17, rounded down to 0.
    QTest::newRow("T1") << "T1" << "350" << "0";
    QTest::newRow("blank after T") << "T 470" << "350" << "82";
    // Without a level the entry cannot be converted and is returned as typed.
    QTest::newRow("no level") << "T470" << "" << "T470";
    QTest::newRow("small t") << "t470" << "350" << "t470";
    QTest::newRow("T alone") << "T" << "350" << "T";
    QTest::newRow("negative knots") << "T-470" << "350" << "T-470";
    QTest::newRow("plain Mach") << "82" << "350" << "82";
    QTest::newRow("T not first") << " T470" << "350" << " T470";
    // The row name gives an infinite Mach-one speed at this level, so any finite knots give 0.
    QTest::newRow("infinite Mach one speed") << "T470" << "-1E308" << "0";
}

void TestEntryLogic::machEntry()
{
    QFETCH(QString, mach);
    QFETCH(QString, FL);
    QFETCH(QString, expected);
    QCOMPARE(ConvertMachEntry(mach, FL), expected);
}

// The result must be plain digits, with no sign, exponent or "inf". The expected value divides
// before multiplying by 100, which keeps the product below the double limit.
void TestEntryLogic::machEntryOfAbsurdSpeedIsWholeDigits()
{
    const QString mach = ConvertMachEntry(QStringLiteral("T1E308"), QStringLiteral("400"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+$")).match(mach).hasMatch());
    QCOMPARE(NumericValue(mach), std::floor(1e308 / 576.0 * 100.0));
}

// StoreNewClearance converts boxes.Mach in place, from T470 to 82 at F350. With WPT2Z left empty,
// it works out 1249 from the worked example. The flight number, points 1 and 2, route and most
// other fields are upper-cased, but WPT3 keeps its case. OrigDest is cut to 9 characters and EQPT
// to 4. The handoff state, handoff peer, position and tag placement in the slot are left as they
// were.
void TestEntryLogic::newClearanceStoresBoxes()
{
    FlightRecord slot;
    slot.HandoffState = HandoffSent;
    slot.HandoffPeer = QStringLiteral("CZQX");
    slot.Lat = PositionUnknown;
    slot.TagLeft = TagNotPlaced;
    EntryBoxes boxes;
    boxes.Flightnum = QStringLiteral("baw123");
    boxes.WPT1 = QStringLiteral("5030");
    boxes.WPT1Z = QStringLiteral("1200");
    boxes.FL = QStringLiteral("350");
    boxes.Mach = QStringLiteral("T470");
    boxes.WPT2 = QStringLiteral("5040");
    boxes.WPT3 = QStringLiteral("dogal");
    boxes.OrigDest = QStringLiteral("egllkjfkxy");
    boxes.EQPT = QStringLiteral("b744x");
    boxes.SELCAL = QStringLiteral("abcd");
    boxes.Track = QStringLiteral("rr");
    boxes.Fplan = QStringLiteral("5030 5040 dogal");
    boxes.Notes = QStringLiteral("keep me");
    boxes.West = true;

    StoreNewClearance(slot, boxes);

    QCOMPARE(boxes.Mach, QStringLiteral("82"));
    QCOMPARE(slot.Callsign, QStringLiteral("BAW123"));
    QCOMPARE(slot.Wpt1, QStringLiteral("5030"));
    QCOMPARE(slot.Wpt1Z, QStringLiteral("1200"));
    QCOMPARE(slot.FL, QStringLiteral("350"));
    QCOMPARE(slot.Mach, QStringLiteral("82"));
    QCOMPARE(slot.Wpt2, QStringLiteral("5040"));
    QCOMPARE(slot.Wpt2Z, QStringLiteral("1249"));
    QCOMPARE(slot.Wpt3, QStringLiteral("dogal"));
    QCOMPARE(slot.OrigDest, QStringLiteral("EGLLKJFKX"));
    QCOMPARE(slot.Eqpt, QStringLiteral("B744"));
    QCOMPARE(slot.Selcal, QStringLiteral("ABCD"));
    QCOMPARE(slot.Track, QStringLiteral("RR"));
    QCOMPARE(slot.Fplan, QStringLiteral("5030 5040 DOGAL"));
    QCOMPARE(slot.Notes, QStringLiteral("keep me"));
    QCOMPARE(slot.Inbound, int16_t(0));
    QCOMPARE(slot.Direction, QStringLiteral("W"));
    QCOMPARE(slot.HandoffState, int16_t(HandoffSent));
    QCOMPARE(slot.HandoffPeer, QStringLiteral("CZQX"));
    QCOMPARE(slot.Lat, PositionUnknown);
    QCOMPARE(slot.TagLeft, TagNotPlaced);
}

// The callsign is upper-cased but keeps its blanks. WPT1 and WPT1Z are cut to 5 characters. A
// typed estimate, even "odd", is stored rather than recomputed.
void TestEntryLogic::newClearanceCutsAndKeepsTypedEstimate()
{
    FlightRecord slot;
    EntryBoxes boxes;
    boxes.Flightnum = QStringLiteral(" baw1 ");
    boxes.WPT1 = QStringLiteral("eraka12");
    boxes.WPT1Z = QStringLiteral("1200Z7");
    boxes.FL = QStringLiteral("T");
    boxes.Mach = QStringLiteral("T470");
    boxes.WPT2 = QStringLiteral("moatt");
    boxes.WPT2Z = QStringLiteral("odd");

    StoreNewClearance(slot, boxes);

    QCOMPARE(slot.Callsign, QStringLiteral(" BAW1 "));
    QCOMPARE(slot.Wpt1, QStringLiteral("ERAKA"));
    QCOMPARE(slot.Wpt1Z, QStringLiteral("1200Z"));
    QCOMPARE(slot.Wpt2, QStringLiteral("MOATT"));
    QCOMPARE(slot.Wpt2Z, QStringLiteral("odd"));
    // A level that is not a number gives 0, and at level 0 the conversion still runs.
    QCOMPARE(slot.Mach, QStringLiteral("71"));
}

// Each row writes one box by name and checks the stored field. Qt upper-cases ß to two letters and
// µ to a Greek capital, so both must come back unchanged.
void TestEntryLogic::newClearanceUpperCase_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const QString sharpS = QStringLiteral("\u00df");
    const QString micro = QStringLiteral("\u00b5");
    QTest::newRow("point of sharp s cut to 5") << "WPT1" << sharpS.repeated(7) << sharpS.repeated(5);
    QTest::newRow("point with micro sign") << "WPT1" << micro + "ab" << micro + "AB";
    QTest::newRow("orig dest of sharp s cut to 9") << "OrigDest" << sharpS.repeated(10) << sharpS.repeated(9);
    QTest::newRow("eqpt of sharp s cut to 4") << "EQPT" << sharpS.repeated(5) << sharpS.repeated(4);
    QTest::newRow("callsign with micro sign") << "Flightnum" << micro + "baw" << micro + "BAW";
    QTest::newRow("callsign of sharp s") << "Flightnum" << sharpS << sharpS;
    QTest::newRow("accented next point") << "WPT2" << QStringLiteral("\u00e9ra") << QStringLiteral("\u00c9RA");
    QTest::newRow("route with micro sign") << "Fplan" << micro + "x" << micro + "X";
    // ł has no place in the code page and is held as "?". Ÿ, the capital of ÿ, does have a place
    // and is kept.
    QTest::newRow("selcal outside the code page, held as a save writes it") << "SELCAL" << QStringLiteral("\u0142a")
                                                                            << QStringLiteral("?A");
    QTest::newRow("track with y diaeresis") << "Track" << QStringLiteral("\u00ff") << QStringLiteral("\u0178");
}

// Upper case never lengthens a field nor leaves the code page.
void TestEntryLogic::newClearanceUpperCase()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const BoxAndField &named = BoxNamed(box);
    FlightRecord slot;
    EntryBoxes boxes;
    // Gives every row a callsign; the Flightnum rows overwrite it through the member pointer
    // below.
    boxes.Flightnum = QStringLiteral("BAW1");
    boxes.*named.box = typed;

    StoreNewClearance(slot, boxes);

    QCOMPARE(slot.*named.field, expected);
}

// West gives W. East, or neither tick, gives E. The Inbound tick is stored as 1 or 0.
void TestEntryLogic::newClearanceDirectionAndInbound_data()
{
    QTest::addColumn<bool>("west");
    QTest::addColumn<bool>("east");
    QTest::addColumn<bool>("inbound");
    QTest::addColumn<QString>("direction");

    QTest::newRow("west") << true << false << false << "W";
    QTest::newRow("east") << false << true << false << "E";
    QTest::newRow("neither option") << false << false << true << "E";
}

void TestEntryLogic::newClearanceDirectionAndInbound()
{
    QFETCH(bool, west);
    QFETCH(bool, east);
    QFETCH(bool, inbound);
    QFETCH(QString, direction);
    FlightRecord slot;
    EntryBoxes boxes;
    boxes.Flightnum = QStringLiteral("DAL1");
    boxes.West = west;
    boxes.East = east;
    boxes.Inbound = inbound;
    StoreNewClearance(slot, boxes);
    QCOMPARE(slot.Direction, direction);
    QCOMPARE(slot.Inbound, int16_t(inbound ? 1 : 0));
}

// Only an Inbound of exactly 1 takes the short form: it drops the F and M prefixes and the
// EST/NEXT part, and ends in INBOUND. An empty estimate leaves two blanks after AT.
void TestEntryLogic::newClearanceLine_data()
{
    QTest::addColumn<int>("inbound");
    QTest::addColumn<QString>("wpt2Z");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en route") << 0 << "1249" << "1201 NEW/ BAW123 5030 @ 1200 F350 M82 / EST 5040 AT 1249 /NEXT 5050";
    QTest::newRow("no estimate") << 0 << "" << "1201 NEW/ BAW123 5030 @ 1200 F350 M82 / EST 5040 AT  /NEXT 5050";
    QTest::newRow("inbound") << 1 << "1249" << "1201 NEW/ BAW123 5030 @ 1200 350 82 INBOUND";
    QTest::newRow("other inbound value") << 2 << "1249"
                                         << "1201 NEW/ BAW123 5030 @ 1200 F350 M82 / EST 5040 AT 1249 /NEXT 5050";
}

void TestEntryLogic::newClearanceLine()
{
    QFETCH(int, inbound);
    QFETCH(QString, wpt2Z);
    QFETCH(QString, expected);
    FlightRecord flight = ExampleFlight();
    flight.Inbound = static_cast<int16_t>(inbound);
    flight.Wpt2Z = wpt2Z;
    QCOMPARE(NewClearanceLine(flight, QStringLiteral("1201")), expected);
}

// An empty point box keeps the stored value, and "/" empties it. The slash test runs before
// trimming, so " / " is trimmed and stored as "/". A TAB is not trimmed and is held as a blank,
// leaving " 84". A T entry is not converted here. WPT2 is upper-cased but not cut, and WPT3 keeps
// its case. SELCAL stores "/" as typed.
void TestEntryLogic::positionReportField_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("point cut and upper-cased") << "WPT1" << "abcdefg" << "ABCDE";
    QTest::newRow("point of sharp s cut to 5") << "WPT1" << QStringLiteral("\u00df").repeated(7)
                                               << QStringLiteral("\u00df").repeated(5);
    QTest::newRow("next point with micro sign") << "WPT2" << QStringLiteral("\u00b5ab") << QStringLiteral("\u00b5AB");
    QTest::newRow("empty point box keeps") << "WPT1" << "" << "5030";
    QTest::newRow("slash empties point") << "WPT1" << "/" << "";
    QTest::newRow("time cut to 5") << "WPT1Z" << "1234567" << "12345";
    QTest::newRow("time slash") << "WPT1Z" << "/" << "";
    QTest::newRow("level trimmed and cut") << "FL" << " 3500 " << "350";
    QTest::newRow("level slash") << "FL" << "/" << "";
    QTest::newRow("level slash with blanks") << "FL" << " / " << "/";
    QTest::newRow("level of blanks") << "FL" << "   " << "";
    QTest::newRow("Mach trimmed") << "Mach" << " 84 " << "84";
    QTest::newRow("Mach slash") << "Mach" << "/" << "";
    QTest::newRow("Mach T kept") << "Mach" << "T470" << "T470";
    QTest::newRow("Mach: only blanks trimmed, a TAB held as a blank") << "Mach" << "\t84" << " 84";
    QTest::newRow("next point upper-cased whole") << "WPT2" << "dogalx" << "DOGALX";
    QTest::newRow("empty next point keeps") << "WPT2" << "" << "5040";
    QTest::newRow("estimate as typed") << "WPT2Z" << "1300z" << "1300z";
    QTest::newRow("point after keeps case") << "WPT3" << "dogal" << "dogal";
    QTest::newRow("point after slash") << "WPT3" << "/" << "";
    QTest::newRow("orig dest cut") << "OrigDest" << "egllkjfkxx" << "EGLLKJFKX";
    QTest::newRow("orig dest emptied") << "OrigDest" << "" << "";
    QTest::newRow("eqpt cut") << "EQPT" << "b744x" << "B744";
    QTest::newRow("selcal slash stored") << "SELCAL" << "/" << "/";
    QTest::newRow("track upper") << "Track" << "rr" << "RR";
    QTest::newRow("fplan upper") << "Fplan" << "eraka moatt" << "ERAKA MOATT";
    QTest::newRow("notes emptied") << "Notes" << "" << "";
    QTest::newRow("notes as typed") << "Notes" << "low" << "low";
}

// After the typed field is checked, that field alone is put back in a copy. The handoff record
// must then match the untouched example, which shows that no other field the record carries moved.
void TestEntryLogic::positionReportField()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const BoxAndField &named = BoxNamed(box);
    FlightRecord slot = ExampleFlight();
    EntryBoxes boxes = OpenedBoxes(slot);
    boxes.*named.box = typed;

    ApplyPositionReport(slot, boxes);

    QCOMPARE(slot.*named.field, expected);
    FlightRecord others = slot;
    others.*named.field = ExampleFlight().*named.field;
    QCOMPARE(HandoffRecord(others), HandoffRecord(ExampleFlight()));
}

// A report takes neither the callsign nor the direction from the boxes, and leaves the handoff
// state alone. The Inbound tick is applied, as the second call shows.
void TestEntryLogic::untouchedPositionReportChangesNothing()
{
    FlightRecord slot = ExampleFlight();
    slot.Inbound = 1;
    slot.HandoffState = HandoffReceived;
    const QString before = HandoffRecord(slot);
    EntryBoxes boxes = OpenedBoxes(slot);
    boxes.Flightnum = QStringLiteral("OTHER");
    boxes.East = true;

    ApplyPositionReport(slot, boxes);

    QCOMPARE(HandoffRecord(slot), before);
    QCOMPARE(slot.Callsign, QStringLiteral("BAW123"));
    QCOMPARE(slot.Direction, QStringLiteral("W"));
    QCOMPARE(slot.HandoffState, int16_t(HandoffReceived));

    boxes.Inbound = false;
    ApplyPositionReport(slot, boxes);
    QCOMPARE(slot.Inbound, int16_t(0));
}

// The columns are the stored estimate and Mach, the typed WPT1 and WPT1Z, and the typed WPT2Z. A
// stored estimate survives new point and time entries. "/" forces a fresh estimate: the empty WPT1
// keeps 5030, so 1300 plus 49 minutes gives 1349. With nothing stored, one is worked out if the
// Mach allows it.
void TestEntryLogic::positionReportEstimate_data()
{
    QTest::addColumn<QString>("storedWpt2Z");
    QTest::addColumn<QString>("storedMach");
    QTest::addColumn<QString>("typedWpt1");
    QTest::addColumn<QString>("typedWpt1Z");
    QTest::addColumn<QString>("typedWpt2Z");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stored estimate kept") << "1249" << "82" << "5020" << "1300" << "" << "1249";
    QTest::newRow("slash asks for a fresh one") << "1249" << "82" << "" << "1300" << "/" << "1349";
    QTest::newRow("none stored") << "" << "82" << "" << "" << "" << "1249";
    QTest::newRow("none stored, no Mach") << "" << "" << "" << "" << "" << "";
    QTest::newRow("typed estimate wins") << "" << "82" << "" << "" << "1255" << "1255";
}

void TestEntryLogic::positionReportEstimate()
{
    QFETCH(QString, storedWpt2Z);
    QFETCH(QString, storedMach);
    QFETCH(QString, typedWpt1);
    QFETCH(QString, typedWpt1Z);
    QFETCH(QString, typedWpt2Z);
    QFETCH(QString, expected);
    FlightRecord slot = ExampleFlight();
    slot.Wpt2Z = storedWpt2Z;
    slot.Mach = storedMach;
    EntryBoxes boxes = OpenedBoxes(slot);
    boxes.WPT1 = typedWpt1;
    boxes.WPT1Z = typedWpt1Z;
    boxes.WPT2Z = typedWpt2Z;

    ApplyPositionReport(slot, boxes);

    QCOMPARE(slot.Wpt2Z, expected);
}

// The OPR line uses AT where the NEW line uses @. An empty Mach leaves a bare "M", and an empty
// estimate leaves two blanks.
void TestEntryLogic::positionReportLine_data()
{
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QString>("wpt2Z");
    QTest::addColumn<QString>("expected");

    QTest::newRow("full") << "82" << "1249" << "1250 OPR/ BAW123 5030 AT 1200 F350 M82 / EST 5040 AT 1249 /NEXT 5050";
    QTest::newRow("empty fields") << "" << "" << "1250 OPR/ BAW123 5030 AT 1200 F350 M / EST 5040 AT  /NEXT 5050";
}

void TestEntryLogic::positionReportLine()
{
    QFETCH(QString, mach);
    QFETCH(QString, wpt2Z);
    QFETCH(QString, expected);
    FlightRecord flight = ExampleFlight();
    flight.Mach = mach;
    flight.Wpt2Z = wpt2Z;
    QCOMPARE(PositionReportLine(flight, QStringLiteral("1250")), expected);
}

void TestEntryLogic::deletionLine()
{
    // The callsign is written as given, without upper-casing.
    QCOMPARE(DeletionLine(QStringLiteral("baw1"), QStringLiteral("0930")), QStringLiteral("0930 DEL/ baw1"));
}

// Each of the 17 fields is followed by "||". HandoffState and the handoff time 1300 do not appear
// in the text, and Inbound is written as a number, so an empty record still shows 0.
void TestEntryLogic::handoffRecord_data()
{
    QTest::addColumn<FlightRecord>("flight");
    QTest::addColumn<QString>("expected");

    FlightRecord full = ExampleFlight();
    full.Inbound = 1;
    full.HandoffState = HandoffSent;
    full.HandoffPeer = QStringLiteral("CZQX");
    full.HandoffTime = QStringLiteral("1300");
    QTest::newRow("full") << full
                          << "BAW123||5030||1200||350||82||5040||1249||5050||W||1||5030 5040 5050||RR||ABCD||EGLLKJFK||"
                             "B744||old note||CZQX||";

    QTest::newRow("empty") << FlightRecord() << "||||||||||||||||||0||||||||||||||||";

    FlightRecord unsafe;
    unsafe.Callsign = QStringLiteral("A\rB");
    unsafe.Notes = QStringLiteral("one\ttwo\r\nthree||four|||five");
    unsafe.HandoffPeer = QStringLiteral("X||Y");
    // CR, LF and TAB each become a blank, so "\r\n" gives two. Runs of pipes shrink to one, so no
    // field can hold the separator.
    QTest::newRow("line breaks, TABs and separators")
        << unsafe << "A B||||||||||||||||||0||||||||||||one two  three|four|five||X|Y||";
}

void TestEntryLogic::handoffRecord()
{
    QFETCH(FlightRecord, flight);
    QFETCH(QString, expected);
    QCOMPARE(HandoffRecord(flight), expected);
}

// Each row scripts the six draws and the expected entry. The 0.9999 row reaches the top of every
// choice without drawing 1.0.
void TestEntryLogic::randomTestFlight_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("flightnum");
    QTest::addColumn<QString>("fplan");
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QString>("fl");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("track");
    QTest::addColumn<bool>("west");
    QTest::addColumn<QString>("estimate");

    // Time over 2350: 388.0 NM at 489.6 kt is 48 minutes, 290.6 NM at 460.8 kt 38,
    // 281.5 NM at 414.72 kt 41, 377.3 NM at 501.12 kt 45.
    QTest::newRow("V, first word, Mach 85") << QList<double>{0.0, 0.0, 0.55, 0.1, 13.5 / 16, 0.5} << "DAL0"
                                            << "CYMON DENDU 5150 5340 5530 5520 RESNO NETKI" << "85" << "350"
                                            << QStringList{"5150", "5340", "5530"} << "V" << false << "0038";
    QTest::newRow("A, last prefix, half rounds up")
        << QList<double>{0.999, 0.5, 0.05, 0.2, 8.5 / 16, 0.999} << "KLM500" << "ERAKA 6020 6130 6140 6050 MOATT LOMTA"
        << "80" << "400" << QStringList{"6130", "6140", "6050"} << "A" << true << "0028";
    QTest::newRow("B, last word, lowest Mach and level")
        << QList<double>{0.5, 0.001, 0.15, 0.9, 0.0, 0.0} << "UAL1" << "GOMUP 5920 6030 6040 5850 PORGY HO" << "72"
        << "290" << QStringList{"5850", "PORGY", "HO"} << "B" << true << "0031";
    QTest::newRow("highest draws") << QList<double>{0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0.9999} << "KLM999"
                                   << "COLOR RONPO 4750 4940 5130 5120 DINIM ELSOX" << "87" << "400"
                                   << QStringList{"5130", "5120", "DINIM"} << "Z" << false << "0035";
}

void TestEntryLogic::randomTestFlight()
{
    QFETCH(QList<double>, draws);
    QFETCH(QString, flightnum);
    QFETCH(QString, fplan);
    QFETCH(QString, mach);
    QFETCH(QString, fl);
    QFETCH(QStringList, points);
    QFETCH(QString, track);
    QFETCH(bool, west);
    QFETCH(QString, estimate);
    auto script = std::make_shared<ScriptedDraws>();
    script->values = draws;

    // The clock is 23:50:30 UTC. The seconds are dropped from WPT1Z, and the estimates wrap past
    // midnight to 00xx.
    const SimEntry entry = RandomTestFlight(Scripted(script), QDateTime(QDate(2024, 3, 1), QTime(23, 50, 30), Qt::UTC));

    // Exactly six draws are made; a change in their number or order would shift every later
    // choice.
    QCOMPARE(script->taken, 6);
    QCOMPARE(entry.Flightnum, flightnum);
    QCOMPARE(entry.Fplan, fplan);
    QCOMPARE(entry.Mach, mach);
    QCOMPARE(entry.FL, fl);
    QCOMPARE(QStringList({entry.WPT1, entry.WPT2, entry.WPT3}), points);
    QCOMPARE(entry.WPT1Z, QStringLiteral("2350"));
    QCOMPARE(entry.Track, track);
    QCOMPARE(entry.West, west);
    QCOMPARE(entry.WPT2Z, estimate);
}

// Each simulated track line, split on single blanks, must have at least eight words, and words 3
// to 6 must all be known waypoints. The failure message names the line and the word that did not
// resolve.
void TestEntryLogic::trackPointsResolve()
{
    for (const char *text : SimTrackLines) {
        const QString line = QString::fromLatin1(text);
        const QStringList words = line.split(QLatin1Char(' '));
        QVERIFY2(words.size() >= 8, text);
        for (int word = 3; word <= 6; ++word)
            QVERIFY2(!LookupWaypoint(words.at(word)).isEmpty(), qPrintable(line + QStringLiteral(": ") + words.at(word)));
    }
}

// No QApplication is created. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_APPLESS_MAIN(TestEntryLogic)
#include "test_entry_logic.moc"
