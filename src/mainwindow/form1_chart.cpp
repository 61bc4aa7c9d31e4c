/*
 * Draws the flight chart and lets the controller drag flight labels on it. RedrawPlot clears
 * PlotLayer, draws the tracks if the menu item is checked, then gives each shown flight a ring at
 * its projected position, a label at TagLeft/TagTop and a leader line from ring to label. A left
 * press on a label makes it SelectedTag and sets TagDragging. Mouse moves over the chart, or over
 * the label, then move it and rubber-band its leader line with an XOR pen until a release clears
 * TagDragging. The handlers share SelectedTag, TagDragging, LastTagLeft/LastTagTop and each
 * flight's PlotX/PlotY and TagLeft/TagTop.
 */
#include "form1.h"

#include "chart_projection.h"
#include "data_tag.h"
#include "tag_placement.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QColor Green = BgrColor(0x00FF00);
const QColor Yellow = BgrColor(0x00FFFF);
const QColor Red = BgrColor(0x0000FF);
const QColor Cyan = BgrColor(0xFFFF00);
constexpr int RingRadius = 10;
// PlotFlight's chart height: that of the chart as first designed.
constexpr int PlotFlightHeight = 434;

// Each setter leaves a label alone when it already shows what is asked: a
// change that changes nothing still costs the label a layout and a repaint.
void SetTagCaption(ClickLabel *tag, const QString &caption)
{
    if (tag->text() != caption)
        tag->SetCaption(caption);
}

void MoveTag(ClickLabel *tag, QPoint topLeft)
{
    // Each move of a label marks it for repaint.
    if (tag->pos() != topLeft)
        tag->move(topLeft);
}

void SetTagFont(ClickLabel *tag)
{
    const QString face = QStringLiteral("ZUD Terminal");
    if (tag->font().family() == face && tag->font().pointSizeF() == 8.0)
        return;
    QFont font = tag->font();
    font.setFamily(face);
    font.setPointSizeF(8.0);
    tag->setFont(font);
    // Labels that size themselves are refitted to the new font.
    if (tag->AutoSize)
        tag->adjustSize();
}

bool ShowsOnChart(const FlightRecord &flight)
{
    // A flight is drawn only when its slot is in use and it has no handoff or has received one; a
    // pending or sent handoff keeps it off the chart.
    return flight.InUse() && (flight.HandoffState == HandoffNone || flight.HandoffState == HandoffReceived);
}

bool HasPosition(const FlightRecord &flight)
{
    // Both coordinates must be known; one known value alone gives no ring.
    return flight.Lat != PositionUnknown && flight.Lon != PositionUnknown;
}

} // namespace

// Kept beside the program; without it the chart's ground is plain black.
void Form1::LoadChartBitmap()
{
    // The image is read from the Resources folder beside the executable. If it is missing, the
    // null pixmap is still set, and the size stays as it was.
    const QPixmap bitmap(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/chart.png"));
    pbxHidden->SetPicture(bitmap);
    if (!bitmap.isNull())
        pbxHidden->resize(bitmap.size());
}

void Form1::ConnectChartEvents()
{
    connect(cmdMap, &QPushButton::clicked, this, &Form1::cmdMap_Click);
    connect(picPlot, &PictureBox::mouseDown, this,
            [this](const MouseArgs &e) { picPlot_MouseDown(e.Button, e.Shift, e.X, e.Y); });
    connect(picPlot, &PictureBox::mouseUp, this,
            [this](const MouseArgs &e) { picPlot_MouseUp(e.Button, e.Shift, e.X, e.Y); });
    connect(picPlot, &PictureBox::mouseMove, this,
            [this](const MouseArgs &e) { picPlot_MouseMove(e.Button, e.Shift, e.X, e.Y); });
    connect(&DataTag, &LabelArray::MouseDown, this,
            [this](int index, const MouseArgs &e) { DataTag_MouseDown(index, e.Button, e.Shift, e.X, e.Y); });
    connect(&DataTag, &LabelArray::MouseUp, this,
            [this](int index, const MouseArgs &e) { DataTag_MouseUp(index, e.Button, e.Shift, e.X, e.Y); });
    // A label holds the mouse after a press on it; its moves drag it as moves over the chart would.
    connect(&DataTag, &LabelArray::MouseMove, this, [this](int index, const MouseArgs &e) {
        // Mouse coordinates here are relative to the label. Adding its position gives chart
        // coordinates: a label at (200,120) with the pointer at (5,3) becomes (205,123).
        const QPoint at = DataTag(index)->pos();
        picPlot_MouseMove(e.Button, e.Shift, e.X + at.x(), e.Y + at.y());
    });
    connect(&DataTag, &LabelArray::DblClick, this, &Form1::DataTag_DblClick);
}

void Form1::ShowPlotLayer()
{
    picPlot->update();
}

void Form1::RedrawPlot()
{
    // The whole chart is repainted anyway; marked dirty first, the labels' moves add nothing to work out.
    ShowPlotLayer();
    PlotLayer.Clear();
    // The layer starts from the Copy pen and Solid style whatever earlier drawing left behind.
    PlotLayer.SetPen(ChartLayer::Pen::Copy);
    PlotLayer.SetStyle(ChartLayer::Style::Solid);
    if (mnuNATSFDDDisplay->isChecked()) {
        PlotNatTracks();
        // The tracks leave their dotted pen behind; rings and leader lines are solid.
        PlotLayer.SetPen(ChartLayer::Pen::Copy);
        PlotLayer.SetStyle(ChartLayer::Style::Solid);
    }
    // While a label is being dragged, no flight is drawn and no label is moved. Only the clear and
    // the tracks happen, so the drag's XOR lines are not mixed with a fresh drawing.
    for (int slot = 0; slot < UsableSlots && !TagDragging; ++slot) {
        FlightRecord &flight = Flights[slot];
        ClickLabel *tag = DataTag(slot);
        // Flights not shown have their labels hidden. Flights shown but without a position keep
        // their label where and as it was.
        if (!ShowsOnChart(flight)) {
            tag->hide();
            continue;
        }
        if (!HasPosition(flight))
            continue;
        const QPoint ring = ChartProjection(flight.Lat, flight.Lon, picPlot->size());
        PlaceRing(flight, ring);
        const QPoint half = TagMeasure.HalfSize(font(), tag->text());
        SetTagCaption(tag, DataTagCaption(flight));
        // TagFlight remembers which flight the label was drawn for, so a later double-click opens
        // that flight and not whatever the slot holds then.
        TagFlight[slot] = IdOf(Flights, slot);
        tag->show();
        MoveTag(tag, {flight.TagLeft, flight.TagTop});
        SetTagFont(tag);
        // Ring and label are yellow for the selected flight and green otherwise. Any conflict adds
        // two small red circles and makes the label red, even when selected: a selected flight
        // with ConflictCount 1 gets a yellow ring and a red label.
        const bool selected = slot == SelectedTag;
        PlotLayer.Circle(ring, RingRadius, selected ? Yellow : Green);
        QColor text = selected ? Yellow : Green;
        if (flight.ConflictCount > 0) {
            PlotLayer.Circle(ring, 2, Red);
            PlotLayer.Circle(ring, 5, Red);
            text = Red;
        }
        SetForeColor(tag, text);
        // The leader line runs from the ring to the label's top-left offset by the half size
        // measured above.
        PlotLayer.Line(ring, QPoint(flight.TagLeft, flight.TagTop) + half, Green);
    }
}

void Form1::cmdMap_Click()
{
    picPlot->show();
    picPlot->raise();
    List1->hide();
    List1Alpha->hide();
    listTransfers->hide();
    txtNATS->hide();
    picPlot->setFocus();
    RedrawPlot();
}

// A simpler drawing of one flight, on a chart of a fixed height.
void Form1::PlotFlight(int slot)
{
    FlightRecord &flight = Flights[slot];
    // The projection uses the chart's current width but the fixed PlotFlightHeight, so the ring
    // can sit elsewhere than RedrawPlot would put it on a chart of another height. Values outside
    // the int16_t range wrap when stored.
    const QPoint ring = ChartProjection(flight.Lat, flight.Lon, QSize(picPlot->width(), PlotFlightHeight));
    flight.PlotX = static_cast<int16_t>(ring.x());
    flight.PlotY = static_cast<int16_t>(ring.y());
    // The label's top-left starts on the ring itself, so no leader line length is kept.
    flight.TagLeft = flight.PlotX;
    flight.TagTop = flight.PlotY;
    // The ring takes the chart's fore colour rather than the green/yellow scheme of RedrawPlot.
    PlotLayer.Circle(ring, RingRadius, ForeColor(picPlot));
    ClickLabel *tag = DataTag(slot);
    SetTagCaption(tag, flight.Callsign + QLatin1Char(' ') + flight.FL);
    TagFlight[slot] = IdOf(Flights, slot);
    MoveTag(tag, ring);
    tag->show();
    ShowPlotLayer();
}

void Form1::DataTag_MouseDown(int index, int button, int /*shift*/, double /*x*/, double /*y*/)
{
    // Set for any button, so RedrawPlot draws no flight until a mouse-up clears it. Only the left
    // button (1) goes on to change the selection.
    TagDragging = true;
    if (button != 1)
        return;
    if (SelectedTag != NoSelectedTag) {
        const FlightRecord &previous = Flights[SelectedTag];
        SetForeColor(DataTag(SelectedTag), Green);
        PlotLayer.SetPen(ChartLayer::Pen::Copy);
        // The previous selection's ring is redrawn green over its stored PlotX/PlotY with the Copy
        // pen.
        PlotLayer.Circle({previous.PlotX, previous.PlotY}, RingRadius, Green);
        ShowPlotLayer();
    }
    ClickLabel *tag = DataTag(index);
    tag->setAutoFillBackground(true);
    tag->lower();
    SetForeColor(tag, Yellow);
    const FlightRecord &flight = Flights[index];
    // The starting point of the rubber band: the first move erases the line drawn to this
    // position.
    LastTagLeft = flight.TagLeft;
    LastTagTop = flight.TagTop;
    SelectedTag = index;
    AddHistoryLine(TagSummaryLine(flight));
}

void Form1::DataTag_MouseUp(int /*index*/, int /*button*/, int /*shift*/, double /*x*/, double /*y*/)
{
    TagDragging = false;
}

// A click on the chart turns every label cyan and transparent but leaves SelectedTag set. A later
// left drag on the chart still moves the last selected label.
void Form1::picPlot_MouseDown(int /*button*/, int /*shift*/, double /*x*/, double /*y*/)
{
    for (int index = 0; index < DataTag.Count(); ++index) {
        ClickLabel *tag = DataTag(index);
        tag->setAutoFillBackground(false);
        SetForeColor(tag, Cyan);
    }
}

void Form1::picPlot_MouseUp(int /*button*/, int /*shift*/, double /*x*/, double /*y*/)
{
    TagDragging = false;
}

// The selected label follows the pointer; its leader line follows as a rubber band.
void Form1::picPlot_MouseMove(int button, int /*shift*/, double x, double y)
{
    // Anything at or below NoSelectedTag counts as no selection.
    if (button != 1 || SelectedTag <= NoSelectedTag)
        return;
    FlightRecord &flight = Flights[SelectedTag];
    ClickLabel *tag = DataTag(SelectedTag);
    const QPoint ring(flight.PlotX, flight.PlotY);
    const QPoint half = TagMeasure.HalfSize(font(), tag->text());
    // XOR drawing of the same line twice restores the pixels. The first line erases the band to
    // the last position and the second draws the new one. This holds only while
    // LastTagLeft/LastTagTop match the line actually drawn. Example: moving from (100,50) to
    // (110,60) with half (20,6) erases ring→(120,56) and draws ring→(130,66).
    PlotLayer.SetPen(ChartLayer::Pen::Xor);
    PlotLayer.Line(ring, QPoint(LastTagLeft, LastTagTop) + half, Green);
    const QPoint topLeft = LabelAtPointer({x, y}, half);
    flight.TagLeft = static_cast<int16_t>(topLeft.x());
    flight.TagTop = static_cast<int16_t>(topLeft.y());
    PlotLayer.Line(ring, QPoint(flight.TagLeft, flight.TagTop) + half, Green);
    LastTagLeft = flight.TagLeft;
    LastTagTop = flight.TagTop;
    MoveTag(tag, topLeft);
    // The ring is redrawn solid yellow because the XOR lines crossing it may have cut it.
    PlotLayer.SetPen(ChartLayer::Pen::Copy);
    PlotLayer.Circle(ring, RingRadius, Yellow);
    ShowPlotLayer();
}

void Form1::DataTag_DblClick(int index)
{
    picPlot->hide();
    // OpenFlightRecord checks the remembered id, so a slot that now holds another flight is
    // reported rather than opened.
    OpenFlightRecord(TagFlight[index]);
}
