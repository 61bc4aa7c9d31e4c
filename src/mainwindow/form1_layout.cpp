/*
 * Lays out the main window's widgets to fit its current size. LayoutWindow reads the client area,
 * the outer frame and the present panel sizes into a WindowLayoutInput, and ComputeWindowLayout
 * turns them into new positions and sizes. Most results come back in pixels, but the list and
 * header values come back in twips, and two helpers round both kinds to whole pixels. Once the
 * chart is resized, its background is rebuilt at the new size.
 */
#include "form1.h"

#include "window_layout.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <cmath>

namespace {

int Pixels(double value)
{
    // lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(value));
}

int TwipsToPixels(double twips)
{
    // Divides before rounding, so a twips value is rounded only once.
    return Pixels(twips / TwipsPerPixel);
}

} // namespace

void Form1::LayoutWindow()
{
    // A minimized window keeps its last layout; nothing is read or moved.
    if (isMinimized())
        return;
    const QWidget *client = centralWidget();
    WindowLayoutInput in;
    in.ClientWidth = client->width();
    in.ClientHeight = client->height();
    in.OuterWidthTwips = frameGeometry().width() * TwipsPerPixel;
    in.OuterHeightTwips = frameGeometry().height() * TwipsPerPixel;
    in.Frame2Width = Frame2->width();
    in.ListbyTimeWidth = ListbyTime->width();
    in.FrameCmdsTop = FrameCmds->y();
    in.FrameCmdsHeight = FrameCmds->height();
    in.ListInBoundHeight = ListInBound->height();
    in.ScratchpadHeight = txt_scratchpad->height();
    in.HistoryHeight = listHistory->height();
    in.Frame1Width = Frame1->width();
    in.Frame1Height = Frame1->height();
    in.HeadersHeightTwips = lblListHeaders->height() * TwipsPerPixel;
    const std::optional<WindowLayout> out = ComputeWindowLayout(in);
    // With no computed layout, every widget stays exactly where it was.
    if (!out)
        return;

    const int column = Pixels(out->RightColumnLeft);
    Frame2->resize(Pixels(out->Frame2Width), Pixels(out->Frame2Height));
    FrameCmds->move(column, FrameCmds->y());
    ListbyTime->setGeometry(column, Pixels(out->ListbyTimeTop), ListbyTime->width(), Pixels(out->ListbyTimeHeight));
    ListInBound->move(column, Pixels(out->ListInBoundTop));
    txt_scratchpad->move(column, Pixels(out->ScratchpadTop));
    // The three list views share one rectangle, because only one is shown at a time.
    for (QWidget *list : std::initializer_list<QWidget *>{List1, List1Alpha, listTransfers})
        list->setGeometry(TwipsToPixels(out->ListsLeftTwips), TwipsToPixels(out->ListsTopTwips),
                          TwipsToPixels(out->ListsWidthTwips), TwipsToPixels(out->ListsHeightTwips));
    // Only the left edge and width change; the top and height stay as they are.
    lblListHeaders->setGeometry(TwipsToPixels(out->HeadersLeftTwips), lblListHeaders->y(),
                                TwipsToPixels(out->HeadersWidthTwips), lblListHeaders->height());
    listHistory->setGeometry(listHistory->x(), Pixels(out->HistoryTop), Pixels(out->HistoryWidth),
                             listHistory->height());
    picPlot->resize(Pixels(out->PlotWidth), Pixels(out->PlotHeight));
    // The chart's lasting background: the chart bitmap stretched to the chart.
    PlotLayer.SetBackground(pbxHidden->Picture().toImage(), picPlot->size());
    ShowPlotLayer();
    frameNetwork->move(Pixels(out->NetworkLeft), Pixels(out->NetworkTop));
    Frame1->move(Pixels(out->Frame1Left), Pixels(out->Frame1Top));
}
