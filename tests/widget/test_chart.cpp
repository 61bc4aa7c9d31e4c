#include "chart_projection.h"
#include "data_tag.h"
#include "form1.h"
#include "form1_test_support.h"
#include "scripted_dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>

class TestChart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ringAndLabelColours_data();
    void ringAndLabelColours();
    void labelsOfSlotsNotShown_data();
    void labelsOfSlotsNotShown();
    void firstRedrawPutsLabelOnRing();
    void labelOfSlotZeroReadsLikeTheOthers();
    void flightsOverTracksAreSolid();
    void trackLettersArePureWhite_data();
    void trackLettersArePureWhite();
    void dragKeepsOffsetOverLaterRedraws();
    void leftEdgeAtMinusOneReturnsToRingInXOnly();
    void heldLabelStopsTheRedraw();
    void pressingLabelsMovesTheSelection();
    void pressOnTheChartGround();
    void movesWithoutLeftButtonOrSelectionDoNothing_data();
    void movesWithoutLeftButtonOrSelectionDoNothing();
    void labelDraggedByTheMouseDirectly();
    void doubleClickOpensTheFlight();
    void labelOfAFlightRewrittenSinceOpensNothing();
    void fddButtonShowsTheChart();

private:
    std::unique_ptr<Form1> MakeForm();
    // A westbound flight in slot `slot` at a position, as a cleared slot holds it before its first redraw.
    FlightRecord &PlaceFlight(Form1 &form, int slot, const char *callsign, double lat, double lon);

    std::optional<WorkingFolder> m_folder;
    QDateTime m_now;
    ScriptedDialogs m_dialogs;
};

namespace {

const QColor Green(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor Cyan(0, 255, 255);
const QColor Black(0, 0, 0);

QPoint Ring(const Form1 &form, int slot)
{
    return {form.Flights[slot].PlotX, form.Flights[slot].PlotY};
}

QColor Pixel(const Form1 &form, QPoint at)
{
    return form.PlotLayer.Image().pixelColor(at);
}

// The label's half size as the window measures it.
QPoint Half(const Form1 &form, int slot)
{
    return HalfTextSize(QFontMetrics(form.font()), form.DataTag(slot)->text());
}

// A track message of one line arrives and "Plot FDD" is checked: the next redraw draws it.
void PlotTrack(Form1 &form, const QString &track)
{
    AsyncReadRecord page;
    page.StatusCode = AsyncStatusComplete;
    page.Value = track.toLatin1() + '\n';
    form.adlNAT_Finished(page);
    form.mnuNATSFDDDisplay->setEnabled(true);
    form.mnuNATSFDDDisplay->setChecked(true);
}

} // namespace

void TestChart::init()
{
    m_now = PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5));
    m_folder.emplace([this] { return m_now; }, FiveHoursWest);
    m_dialogs = ScriptedDialogs();
}

void TestChart::cleanup()
{
    m_folder.reset();
}

// The window shown and laid out at its design size, the chart's ground black (no bitmap beside the tests).
std::unique_ptr<Form1> TestChart::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    form->show();
    form->LayoutWindow();
    return form;
}

FlightRecord &TestChart::PlaceFlight(Form1 &form, int slot, const char *callsign, double lat, double lon)
{
    form.ClearFlightSlot(slot);
    StartNewFlight(form.Flights, slot);
    FlightRecord &flight = form.Flights[slot];
    flight.Callsign = QString::fromLatin1(callsign);
    flight.FL = QStringLiteral("350");
    flight.Mach = QStringLiteral("82");
    flight.Direction = QStringLiteral("W");
    flight.Wpt1 = QStringLiteral("5530");
    flight.Wpt1Z = QStringLiteral("1130");
    flight.Wpt2 = QStringLiteral("5540");
    flight.Wpt2Z = QStringLiteral("1215");
    flight.Lat = lat;
    flight.Lon = lon;
    return flight;
}

void TestChart::ringAndLabelColours_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("inConflict");
    QTest::addColumn<QColor>("ring");
    QTest::addColumn<QColor>("text");
    QTest::newRow("plain") << false << false << Green << Green;
    QTest::newRow("selected") << true << false << Yellow << Yellow;
    QTest::newRow("in conflict") << false << true << Green << Red;
    QTest::newRow("selected and in conflict: red text wins") << true << true << Yellow << Red;
}

void TestChart::ringAndLabelColours()
{
    QFETCH(bool, selected);
    QFETCH(bool, inConflict);
    QFETCH(QColor, ring);
    QFETCH(QColor, text);
    const auto form = MakeForm();
    PlaceFlight(*form, 7, "BAW123", 55, -30).ConflictCount = inConflict ? 1 : 0;
    form->SelectedTag = selected ? 7 : NoSelectedTag;
    form->RedrawPlot();

    const QPoint centre = Ring(*form, 7);
    QCOMPARE(centre, ChartProjection(55, -30, form->picPlot->size()));
    QCOMPARE(Pixel(*form, centre - QPoint(0, 10)), ring);
    QCOMPARE(Pixel(*form, centre - QPoint(0, 5)), inConflict ? Red : Black);
    QCOMPARE(Pixel(*form, centre - QPoint(0, 2)), inConflict ? Red : Black);
    QCOMPARE(ForeColor(form->DataTag(7)), text);
    QVERIFY(!form->DataTag(7)->isHidden());
    QCOMPARE(form->DataTag(7)->text(), QStringLiteral("BAW123\r\n350<M82"));
}

void TestChart::labelsOfSlotsNotShown_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<int>("handoffState");
    QTest::addColumn<bool>("positionKnown");
    QTest::addColumn<bool>("labelShown");
    QTest::newRow("free slot") << "" << int(HandoffNone) << true << false;
    QTest::newRow("handoff pending") << "BAW123" << int(HandoffPending) << true << false;
    QTest::newRow("handed off") << "BAW123" << int(HandoffSent) << true << false;
    QTest::newRow("received and accepted") << "BAW123" << int(HandoffReceived) << true << true;
    QTest::newRow("no position: label left as it was") << "BAW123" << int(HandoffNone) << false << true;
}

void TestChart::labelsOfSlotsNotShown()
{
    QFETCH(QString, callsign);
    QFETCH(int, handoffState);
    QFETCH(bool, positionKnown);
    QFETCH(bool, labelShown);
    const auto form = MakeForm();
    FlightRecord &flight = PlaceFlight(*form, 3, "OLD001", 55, -30);
    form->RedrawPlot(); // the label shows the slot's earlier flight
    const QString earlierText = form->DataTag(3)->text();
    flight.Callsign = callsign;
    flight.HandoffState = static_cast<int16_t>(handoffState);
    flight.Lat = positionKnown ? 50 : PositionUnknown;
    form->RedrawPlot();
    QCOMPARE(!form->DataTag(3)->isHidden(), labelShown);
    const QPoint moved = ChartProjection(50, -30, form->picPlot->size());
    QCOMPARE(Pixel(*form, moved - QPoint(0, 10)), positionKnown && labelShown ? Green : Black);
    if (!positionKnown)
        QCOMPARE(form->DataTag(3)->text(), earlierText);
}

// Measured before its text is set, the first leader line ends at the label's
// corner, half an empty line down; from the next redraw on, at its centre.
void TestChart::firstRedrawPutsLabelOnRing()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 0, "BAW123", 50, -40).Eqpt = QStringLiteral("B744");
    form->RedrawPlot();
    const QPoint ring = Ring(*form, 0);
    QCOMPARE(form->DataTag(0)->pos(), ring);
    const int emptyHalfHeight = HalfTextSize(QFontMetrics(form->font()), QString()).y();
    QCOMPARE(Pixel(*form, ring + QPoint(0, emptyHalfHeight)), Green);
    QCOMPARE(form->DataTag(0)->text(), QStringLiteral("BAW123\r\n350<M82\r\nB744 "));

    form->RedrawPlot();
    const QPoint centre = ring + Half(*form, 0);
    QCOMPARE(Pixel(*form, centre), Green);
    QCOMPARE(Pixel(*form, ring + QPoint(0, emptyHalfHeight + 1)), Black);
}

// The first flight of a session goes to slot 0, whose label comes from the design.
void TestChart::labelOfSlotZeroReadsLikeTheOthers()
{
    const auto form = MakeForm();
    for (const int slot : {0, 1}) {
        FlightRecord &flight = PlaceFlight(*form, slot, "BAW123", 50, slot == 0 ? -40 : -20);
        flight.Eqpt = QStringLiteral("B744");
        flight.OrigDest = QStringLiteral("EGLL/KJFK");
    }
    form->RedrawPlot();
    form->RedrawPlot();
    const QImage shown = form->picPlot->grab().toImage();
    const QFontMetrics metrics(form->DataTag(1)->font());
    for (const int slot : {0, 1}) {
        const ClickLabel *tag = form->DataTag(slot);
        QCOMPARE(tag->text(), QStringLiteral("BAW123\r\n350<M82\r\nB744 EGLL/KJFK"));
        QCOMPARE(tag->size(), form->DataTag(1)->size());
        QVERIFY(tag->height() >= 3 * metrics.height());
        QVERIFY(tag->width() >= metrics.horizontalAdvance(QStringLiteral("B744 EGLL/KJFK")));
        // The label starts on its ring: the ring's lower and right points lie under it and show through.
        QVERIFY(!tag->autoFillBackground());
        const QPoint ring = Ring(*form, slot);
        QCOMPARE(shown.pixelColor(ring + QPoint(0, 10)), Green);
        QCOMPARE(shown.pixelColor(ring + QPoint(10, 0)), Green);
    }
}

// The tracks are drawn first, dotted; the rings and leader lines after them stay solid.
void TestChart::flightsOverTracksAreSolid()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 0, "BAW123", 50, -40);
    form->RedrawPlot();
    form->RedrawPlot();
    const QRect around(Ring(*form, 0) - QPoint(12, 12), QSize(60, 60));
    const QImage alone = form->PlotLayer.Image().copy(around);

    PlotTrack(*form, QStringLiteral("A 6020 6130 6240 6350"));
    form->RedrawPlot();
    const QImage &drawn = form->PlotLayer.Image();
    bool trackDrawn = false;
    for (int y = 0; y < drawn.height() && !trackDrawn; ++y)
        for (int x = 0; x < drawn.width() && !trackDrawn; ++x)
            trackDrawn = drawn.pixelColor(x, y) == QColor(0, 0, 255);
    QVERIFY(trackDrawn);
    QCOMPARE(drawn.copy(around), alone);
}

void TestChart::trackLettersArePureWhite_data()
{
    QTest::addColumn<QString>("track");
    // The lines leave the letter's corner up and to the left, away from the letter.
    QTest::newRow("A") << "A 6020 6130 6240 6350";
    QTest::newRow("W") << "W 5020 5130 5240 5350";
    QTest::newRow("M") << "M 4815 4925 5035";
}

// Printed with no smoothing of any kind: the letter is the pen's colour, not
// shades of it blended into the chart.
void TestChart::trackLettersArePureWhite()
{
    QFETCH(QString, track);
    const auto form = MakeForm();
    PlotTrack(*form, track);
    form->RedrawPlot();

    const QString fix = track.section(QLatin1Char(' '), 1, 1);
    const QPoint corner = ChartProjection(fix.left(2).toDouble(), -fix.right(2).toDouble(), form->picPlot->size());
    const QRect letter(corner, QFontMetrics(form->picPlot->font()).boundingRect(track.left(1)).size());
    const QImage &drawn = form->PlotLayer.Image();
    int white = 0;
    for (int y = letter.top(); y <= letter.bottom(); ++y)
        for (int x = letter.left(); x <= letter.right(); ++x) {
            const QPoint at(x, y);
            if (at == corner) // where the first track line starts
                continue;
            const QColor pixel = drawn.pixelColor(at);
            QVERIFY2(pixel == Black || pixel == QColor(255, 255, 255),
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(pixel.name()).arg(x).arg(y)));
            white += pixel != Black;
        }
    QVERIFY2(white >= 5, qPrintable(QString::number(white)));
}

// A drag of 40 right and 20 up through the window's procedures; the flight then moves.
void TestChart::dragKeepsOffsetOverLaterRedraws()
{
    const auto form = MakeForm();
    FlightRecord &flight = PlaceFlight(*form, 5, "BAW123", 55, -30);
    form->RedrawPlot();
    form->RedrawPlot();
    const QPoint ring = Ring(*form, 5);
    const QPoint half = Half(*form, 5);
    const QPoint oldLeaderEnd = ring + half;
    QCOMPARE(Pixel(*form, oldLeaderEnd), Green);

    form->DataTag_MouseDown(5, 1, 0, 3, 3);
    QVERIFY(form->TagDragging);
    form->picPlot_MouseMove(1, 0, oldLeaderEnd.x() + 40, oldLeaderEnd.y() - 20);
    form->DataTag_MouseUp(5, 1, 0, 3, 3);
    QVERIFY(!form->TagDragging);
    QCOMPARE(form->DataTag(5)->pos(), ring + QPoint(40, -20));
    QCOMPARE(QPoint(flight.TagLeft, flight.TagTop), ring + QPoint(40, -20));
    QCOMPARE(QPoint(form->LastTagLeft, form->LastTagTop), ring + QPoint(40, -20));
    // The XOR pen took the old leader line away; the new one and a yellow ring show.
    QCOMPARE(Pixel(*form, oldLeaderEnd), Black);
    QCOMPARE(Pixel(*form, ring - QPoint(0, 10)), Yellow);

    for (const double lon : {-29.0, -28.0}) {
        flight.Lon = lon;
        form->RedrawPlot();
        const QPoint moved = Ring(*form, 5);
        QCOMPARE(moved, ChartProjection(55, lon, form->picPlot->size()));
        QVERIFY(moved != ring);
        QCOMPARE(form->DataTag(5)->pos(), moved + QPoint(40, -20));
        QCOMPARE(Pixel(*form, moved + QPoint(40, -20) + half), Green);
    }
}

void TestChart::leftEdgeAtMinusOneReturnsToRingInXOnly()
{
    const auto form = MakeForm();
    FlightRecord &flight = PlaceFlight(*form, 2, "BAW123", 55, -30);
    form->RedrawPlot();
    const QPoint ring = Ring(*form, 2);
    flight.TagLeft = TagNotPlaced;
    flight.TagTop = static_cast<int16_t>(ring.y() - 30);
    flight.Lat = 54;
    form->RedrawPlot();
    const QPoint moved = Ring(*form, 2);
    QCOMPARE(form->DataTag(2)->pos(), QPoint(moved.x(), moved.y() - 30));
}

// A press of any button on a label holds the chart: neither a redraw nor the tick draws flights.
void TestChart::heldLabelStopsTheRedraw()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 1, "BAW123", 55, -30);
    PlaceFlight(*form, 4, "DLH456", 50, -20);
    form->RedrawPlot();
    const int historyLines = form->listHistory->count();
    const QPoint firstTag = form->DataTag(1)->pos();

    form->DataTag_MouseDown(4, 2, 0, 1, 1); // the right button
    QVERIFY(form->TagDragging);
    QCOMPARE(form->SelectedTag, NoSelectedTag);
    QCOMPARE(form->listHistory->count(), historyLines);
    QVERIFY(!form->DataTag(4)->autoFillBackground());

    form->Flights[1].Lat = 54;
    form->RedrawPlot();
    QCOMPARE(Pixel(*form, Ring(*form, 1) - QPoint(0, 10)), Black);
    QCOMPARE(form->Flights[1].PlotY, ChartProjection(55, -30, form->picPlot->size()).y());
    QCOMPARE(form->DataTag(1)->pos(), firstTag);
    m_now = m_now.addSecs(55); // second 0: every job is due
    form->Timer1_Timer();
    QCOMPARE(form->DataTag(1)->pos(), firstTag);

    form->picPlot_MouseUp(2, 0, 1, 1);
    QVERIFY(!form->TagDragging);
    form->RedrawPlot();
    QVERIFY(form->DataTag(1)->pos() != firstTag);
}

void TestChart::pressingLabelsMovesTheSelection()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 1, "BAW123", 55, -30);
    FlightRecord &inbound = PlaceFlight(*form, 4, "DLH456", 50, -20);
    inbound.Inbound = 1;
    form->RedrawPlot();

    form->DataTag_MouseDown(1, 1, 0, 1, 1);
    form->DataTag_MouseUp(1, 1, 0, 1, 1);
    QCOMPARE(form->SelectedTag, 1);
    QCOMPARE(ForeColor(form->DataTag(1)), Yellow);
    QVERIFY(form->DataTag(1)->autoFillBackground());
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("ENRT/ BAW123 F350 M82 5540 1215"));
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    form->RedrawPlot();
    QCOMPARE(Pixel(*form, Ring(*form, 1) - QPoint(0, 10)), Yellow);

    form->DataTag_MouseDown(4, 1, 0, 1, 1);
    form->DataTag_MouseUp(4, 1, 0, 1, 1);
    QCOMPARE(form->SelectedTag, 4);
    QCOMPARE(ForeColor(form->DataTag(1)), Green);
    QCOMPARE(Pixel(*form, Ring(*form, 1) - QPoint(0, 10)), Green);
    QCOMPARE(ForeColor(form->DataTag(4)), Yellow);
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("INBD/ 5530 1130 F350 M82 DLH456"));
    QVERIFY(form->DataTag(1)->autoFillBackground()); // only the chart's ground makes labels transparent

    // Pressing the selected label again: its ring is drawn green, its text stays yellow, its line comes again.
    const int lines = form->listHistory->count();
    form->DataTag_MouseDown(4, 1, 0, 1, 1);
    QCOMPARE(ForeColor(form->DataTag(4)), Yellow);
    QCOMPARE(Pixel(*form, Ring(*form, 4) - QPoint(0, 10)), Green);
    QCOMPARE(form->listHistory->count(), lines + 1);
}

// The ground turns every label cyan and transparent; the selection stays and can still be dragged.
void TestChart::pressOnTheChartGround()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 1, "BAW123", 55, -30);
    form->RedrawPlot();
    form->DataTag_MouseDown(1, 1, 0, 1, 1);
    form->DataTag_MouseUp(1, 1, 0, 1, 1);

    form->picPlot_MouseDown(1, 0, 5, 5);
    for (const int slot : {0, 1, 500, 999}) {
        QCOMPARE(ForeColor(form->DataTag(slot)), Cyan);
        QVERIFY(!form->DataTag(slot)->autoFillBackground());
    }
    QCOMPARE(form->SelectedTag, 1);
    form->picPlot_MouseMove(1, 0, 200, 100);
    const QPoint half = Half(*form, 1);
    QCOMPARE(form->DataTag(1)->pos(), QPoint(200, 100) - half);
    QCOMPARE(ForeColor(form->DataTag(1)), Cyan);
    form->picPlot_MouseUp(1, 0, 200, 100);
    form->RedrawPlot();
    QCOMPARE(ForeColor(form->DataTag(1)), Yellow);
    QVERIFY(!form->DataTag(1)->autoFillBackground());
}

void TestChart::movesWithoutLeftButtonOrSelectionDoNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("selected");
    QTest::newRow("right button") << 2 << true;
    QTest::newRow("left and right") << 3 << true;
    QTest::newRow("nothing selected") << 1 << false;
}

void TestChart::movesWithoutLeftButtonOrSelectionDoNothing()
{
    QFETCH(int, button);
    QFETCH(bool, selected);
    const auto form = MakeForm();
    PlaceFlight(*form, 1, "BAW123", 55, -30);
    form->RedrawPlot();
    form->SelectedTag = selected ? 1 : NoSelectedTag;
    const QImage before = form->PlotLayer.Image().copy();
    form->picPlot_MouseMove(button, 0, 200, 100);
    QCOMPARE(form->DataTag(1)->pos(), Ring(*form, 1));
    QCOMPARE(form->PlotLayer.Image(), before);
}

// Moves after a press on a label go to the label, which passes them on as moves over the chart.
void TestChart::labelDraggedByTheMouseDirectly()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 6, "BAW123", 55, -30);
    form->cmdMap_Click();
    form->RedrawPlot();
    QVERIFY(ShowActive(*form));
    ClickLabel *tag = form->DataTag(6);
    const QPoint start = tag->pos();
    QTest::mousePress(tag, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(form->TagDragging);
    QCOMPARE(form->SelectedTag, 6);
    QCOMPARE(ForeColor(tag), Yellow); // the press did not reach the chart's ground as well
    const QPoint half = Half(*form, 6);
    QMouseEvent move(QEvent::MouseMove, QPointF(half + QPoint(40, -20)), tag->mapToGlobal(QPointF(half)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tag, &move);
    QCOMPARE(tag->pos(), start + QPoint(40, -20));
    QTest::mouseRelease(tag, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!form->TagDragging);
}

// The toolkit reports the first press and release before the double-click: the flight is selected too.
void TestChart::doubleClickOpensTheFlight()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 8, "BAW123", 55, -30);
    form->cmdMap_Click();
    form->DataTag_MouseDown(8, 1, 0, 1, 1);
    form->DataTag_MouseUp(8, 1, 0, 1, 1);
    form->DataTag_DblClick(8);
    QVERIFY(form->picPlot->isHidden());
    QVERIFY(!form->Frame1->isHidden());
    QCOMPARE(form->EntryMode, EntryModeEdit);
    QCOMPARE(form->CurIndex, 8);
    QCOMPARE(form->SelectedTag, 8);
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("ENRT/ BAW123 F350 M82 5540 1215"));
}

// The label shows the flight of its last drawing; the slot rewritten from
// outside since holds another flight, which the label's click never opens.
void TestChart::labelOfAFlightRewrittenSinceOpensNothing()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 8, "BAW123", 55, -30);
    form->cmdMap_Click();
    RenewFlight(form->Flights, 8);
    const int historyLines = form->listHistory->count();
    form->DataTag_DblClick(8);
    QVERIFY(form->txtFlightnum->text().isEmpty());
    QCOMPARE(ListLines(form->listHistory).mid(historyLines),
             QStringList{"MESG/ OPEN NOT DONE: FLIGHT CHANGED SINCE IT WAS SHOWN"});
    form->RedrawPlot(); // drawn again, the label opens the flight it now shows
    form->DataTag_DblClick(8);
    QCOMPARE(form->txtFlightnum->text(), QStringLiteral("BAW123"));
    QCOMPARE(form->CurIndex, 8);
}

void TestChart::fddButtonShowsTheChart()
{
    const auto form = MakeForm();
    PlaceFlight(*form, 8, "BAW123", 55, -30);
    form->cmdList_Click();
    form->cmdMap->click();
    QVERIFY(!form->picPlot->isHidden());
    QVERIFY(form->List1->isHidden());
    QVERIFY(form->List1Alpha->isHidden());
    QVERIFY(form->listTransfers->isHidden());
    QVERIFY(form->txtNATS->isHidden());
    QVERIFY(!form->DataTag(8)->isHidden());
    QCOMPARE(form->PlotLayer.Size(), form->picPlot->size());
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"
