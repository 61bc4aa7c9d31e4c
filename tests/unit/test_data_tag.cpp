/*
 * Unit tests, driven by Qt Test data tables, for the flight label drawn beside a plotted flight.
 * They cover its three-line caption, the one-line summary, how the label follows when its ring is
 * moved, where a dragged label lands under the pointer, and the label's measured half size. Each
 * _data slot supplies rows that its paired slot fetches by column name, so column names and types
 * must match the QFETCH calls.
 */
#include "data_tag.h"
#include "tag_placement.h"

#include <QGuiApplication>
#include <QtTest>

class TestDataTag : public QObject
{
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void summaryLine_data();
    void summaryLine();
    void ringMovesLabelWithIt_data();
    void ringMovesLabelWithIt();
    void labelAtPointer_data();
    void labelAtPointer();
    void measuredSize();
};

namespace {

// Callsign, flight level and Mach are fixed at BAW123, 350 and 82, so each row varies only
// direction, equipment and route.
FlightRecord Flight(const char *direction, const char *eqpt, const char *origDest)
{
    FlightRecord flight;
    flight.Callsign = QStringLiteral("BAW123");
    flight.FL = QStringLiteral("350");
    flight.Mach = QStringLiteral("82");
    flight.Direction = QString::fromLatin1(direction);
    flight.Eqpt = QString::fromLatin1(eqpt);
    flight.OrigDest = QString::fromLatin1(origDest);
    return flight;
}

} // namespace

void TestDataTag::caption_data()
{
    QTest::addColumn<FlightRecord>("flight");
    QTest::addColumn<QString>("expected");
    // The caption is callsign, then level and Mach, then equipment and route, with CR LF between
    // lines; the character between level and Mach is < for westbound and > otherwise.
    QTest::newRow("westbound, both set") << Flight("W", "B744", "EGLLKJFK") << "BAW123\r\n350<M82\r\nB744 EGLLKJFK";
    QTest::newRow("eastbound") << Flight("E", "B744", "KJFKEGLL") << "BAW123\r\n350>M82\r\nB744 KJFKEGLL";
    // With neither equipment nor route, the third line and the CR LF before it are left out
    // entirely.
    QTest::newRow("no direction points east") << Flight("", "", "") << "BAW123\r\n350>M82";
    // Direction is matched case-sensitively, so a lower-case w still gives >.
    QTest::newRow("only an exact W points west") << Flight("w", "", "") << "BAW123\r\n350>M82";
    // The blank between equipment and route stays when one side is empty, so the third line is
    // never trimmed.
    QTest::newRow("equipment alone ends in a blank") << Flight("W", "B744", "") << "BAW123\r\n350<M82\r\nB744 ";
    QTest::newRow("route alone starts with a blank") << Flight("W", "", "EGLLKJFK") << "BAW123\r\n350<M82\r\n EGLLKJFK";
}

void TestDataTag::caption()
{
    QFETCH(FlightRecord, flight);
    QFETCH(QString, expected);
    QCOMPARE(DataTagCaption(flight), expected);
}

void TestDataTag::summaryLine_data()
{
    QTest::addColumn<int>("inbound");
    QTest::addColumn<QString>("expected");
    // With Inbound 1, the line reads entry point and its time first, then F-level, Mach and
    // callsign; Wpt1 and Wpt1Z are set in the test body below.
    QTest::newRow("inbound: entry point and time first") << 1 << "INBD/ 5720 1215 F350 M82 BAW123";
    QTest::newRow("en route: next point and estimate last") << 0 << "ENRT/ BAW123 F350 M82 RESNO 1245";
    // Only the value 1 selects the inbound form; 2 falls back to the en-route form, like 0.
    QTest::newRow("another value counts as en route") << 2 << "ENRT/ BAW123 F350 M82 RESNO 1245";
}

void TestDataTag::summaryLine()
{
    QFETCH(int, inbound);
    QFETCH(QString, expected);
    FlightRecord flight = Flight("W", "", "");
    // Inbound is int16_t, so the int column is narrowed here.
    flight.Inbound = static_cast<int16_t>(inbound);
    flight.Wpt1 = QStringLiteral("5720");
    flight.Wpt1Z = QStringLiteral("1215");
    flight.Wpt2 = QStringLiteral("RESNO");
    flight.Wpt2Z = QStringLiteral("1245");
    QCOMPARE(TagSummaryLine(flight), expected);
}

void TestDataTag::ringMovesLabelWithIt_data()
{
    QTest::addColumn<QPoint>("ring");
    QTest::addColumn<QPoint>("label");
    QTest::addColumn<QPoint>("newRing");
    QTest::addColumn<QPoint>("expectedLabel");
    // A label at -1,-1 has no place yet, so both of its coordinates take the ring's.
    QTest::newRow("first placement: onto the ring") << QPoint(-1, -1) << QPoint(-1, -1) << QPoint(300, 200)
                                                    << QPoint(300, 200);
    // Ring and label both at 0,0 give an offset of 0, so the label lands on the new ring just as
    // an unplaced one would.
    QTest::newRow("never cleared: from 0 onto the ring") << QPoint(0, 0) << QPoint(0, 0) << QPoint(300, 200)
                                                         << QPoint(300, 200);
    // The offset is label minus ring, 340-300=40 and 180-200=-20; added to the new ring 303,198,
    // it gives 343,178.
    QTest::newRow("dragged 40 right, 20 up: offset kept") << QPoint(300, 200) << QPoint(340, 180) << QPoint(303, 198)
                                                          << QPoint(343, 178);
    // A -1 counts as unplaced on that axis only: x becomes the ring's 303, while y keeps its -20
    // offset, 198-20=178.
    QTest::newRow("left edge at -1: x back to the ring, y kept") << QPoint(300, 200) << QPoint(-1, 180)
                                                                 << QPoint(303, 198) << QPoint(303, 178);
    QTest::newRow("top edge at -1: y back to the ring, x kept") << QPoint(300, 200) << QPoint(340, -1)
                                                                << QPoint(303, 198) << QPoint(343, 198);
    // Positions are not clamped: 10,10 to 15,12 is an offset of 5,2, so a ring at -170,350 puts
    // the label at -165,352.
    QTest::newRow("off the chart") << QPoint(10, 10) << QPoint(15, 12) << QPoint(-170, 350) << QPoint(-165, 352);
}

void TestDataTag::ringMovesLabelWithIt()
{
    QFETCH(QPoint, ring);
    QFETCH(QPoint, label);
    QFETCH(QPoint, newRing);
    QFETCH(QPoint, expectedLabel);
    FlightRecord flight;
    flight.PlotX = static_cast<int16_t>(ring.x());
    flight.PlotY = static_cast<int16_t>(ring.y());
    flight.TagLeft = static_cast<int16_t>(label.x());
    flight.TagTop = static_cast<int16_t>(label.y());
    PlaceRing(flight, newRing);
    // PlaceRing writes both the ring and the label back into the record.
    QCOMPARE(QPoint(flight.PlotX, flight.PlotY), newRing);
    QCOMPARE(QPoint(flight.TagLeft, flight.TagTop), expectedLabel);
}

void TestDataTag::labelAtPointer_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPoint>("half");
    QTest::addColumn<QPoint>("expected");
    // The label's top-left is the pointer less the half size: 140-21=119 and 80-13=67.
    QTest::newRow("whole pixels") << QPointF(140, 80) << QPoint(21, 13) << QPoint(119, 67);
    // Fractions round half to even: 100.5-10=90.5 gives 90, and 50.5-7=43.5 gives 44.
    QTest::newRow("halves to even") << QPointF(100.5, 50.5) << QPoint(10, 7) << QPoint(90, 44);
    // 101.5-10=91.5 rounds up to 92, while 51.5-7=44.5 rounds down to 44.
    QTest::newRow("halves up to even") << QPointF(101.5, 51.5) << QPoint(10, 7) << QPoint(92, 44);
    // Results below zero are kept: -30-21=-51 and -4-13=-17.
    QTest::newRow("beyond the edge") << QPointF(-30, -4) << QPoint(21, 13) << QPoint(-51, -17);
}

void TestDataTag::labelAtPointer()
{
    QFETCH(QPointF, pointer);
    QFETCH(QPoint, half);
    QFETCH(QPoint, expected);
    QCOMPARE(LabelAtPointer(pointer, half), expected);
}

// The widest line gives the width, every line the height; an empty text is one line high.
void TestDataTag::measuredSize()
{
    QFont font(QStringLiteral("Monospace"));
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    // std::nearbyint rounds in the current mode, half to even by default, so the expected halves
    // round the same way as the rows above.
    const auto half = [](int size) { return static_cast<int>(std::nearbyint(size / 2.0)); };
    const int wide = metrics.horizontalAdvance(QStringLiteral("B744 EGLLKJFK"));
    // Each CR LF ends a line, so three lines give three times the font height.
    const QPoint threeLines = HalfTextSize(metrics, QStringLiteral("BAW123\r\n350<M82\r\nB744 EGLLKJFK"));
    QCOMPARE(threeLines, QPoint(half(wide), half(3 * metrics.height())));
    // Moving the widest line from last to first leaves the width unchanged.
    QCOMPARE(HalfTextSize(metrics, QStringLiteral("B744 EGLLKJFK\r\nBAW123")).x(), threeLines.x());
    QCOMPARE(HalfTextSize(metrics, QString()), QPoint(0, half(metrics.height())));

    LabelMeasure measure;
    // LabelMeasure must agree with HalfTextSize for the same font; measuring a larger font next
    // checks that its result follows the font it is given.
    QCOMPARE(measure.HalfSize(font, QStringLiteral("BAW123\r\n350<M82\r\nB744 EGLLKJFK")), threeLines);
    QFont larger = font;
    larger.setPointSize(20);
    QCOMPARE(measure.HalfSize(larger, QStringLiteral("BAW123\r\n350<M82\r\nB744 EGLLKJFK")),
             HalfTextSize(QFontMetrics(larger), QStringLiteral("BAW123\r\n350<M82\r\nB744 EGLLKJFK")));
}

QTEST_MAIN(TestDataTag)
#include "test_data_tag.moc"
