/*
 * Lays out the main window from the client size and fixed design sizes: the left part takes the
 * width the right column leaves, and the right column's lists stack down the client height.
 * List-panel controls get twips, converted with the window's outer-to-client ratio. A helper
 * intersects two line segments.
 */
#include "window_layout.h"

#include <algorithm>

namespace {

double Size(double value)
{
    return std::max(0.0, value);
}

// Outer size over client size: the conversion from the list panel's pixels to its children's twips.
double TwipsRatio(double outerTwips, double client)
{
    // A client size of 0 gives a ratio of 0 rather than a division by zero.
    return client > 0 ? outerTwips / client : 0.0;
}

} // namespace

std::optional<WindowLayout> ComputeWindowLayout(const WindowLayoutInput &in)
{
    const double leftPart = in.ClientWidth - (in.ListbyTimeWidth + 50);
    // Exact comparison with the width the last layout left; an equal width means no new layout.
    if (Size(leftPart) == in.Frame2Width)
        return std::nullopt;
    WindowLayout out;
    out.Frame2Width = Size(leftPart);
    out.RightColumnLeft = out.Frame2Width + 25;
    out.ListsLeftTwips = 10;
    // Example: 9000 outer twips over 600 client pixels gives 15; a Frame2Width of 500 gives 500 *
    // 0.98 * 15 = 7350 twips.
    out.ListsWidthTwips = Size(TwipsRatio(in.OuterWidthTwips, in.ClientWidth) * (out.Frame2Width * 0.98));
    out.ListsTopTwips = in.HeadersHeightTwips + 10;
    out.HeadersLeftTwips = 10;
    out.HeadersWidthTwips = out.ListsWidthTwips;
    out.HistoryWidth = out.Frame2Width;
    out.ListbyTimeTop = in.FrameCmdsTop + in.FrameCmdsHeight + 10;
    out.ListbyTimeHeight =
        Size(in.ClientHeight - out.ListbyTimeTop - in.ListInBoundHeight - in.ScratchpadHeight - 10 - 10);
    out.ListInBoundTop = out.ListbyTimeTop + out.ListbyTimeHeight + 10;
    out.ScratchpadTop = out.ListInBoundTop + in.ListInBoundHeight + 10;
    out.Frame2Height = Size(in.ClientHeight - in.HistoryHeight);
    out.ListsHeightTwips =
        Size(TwipsRatio(in.OuterHeightTwips, in.ClientHeight) * out.Frame2Height - in.HeadersHeightTwips + 5);
    out.PlotWidth = out.Frame2Width;
    out.PlotHeight = out.Frame2Height;
    out.NetworkTop = out.ListbyTimeTop;
    out.NetworkLeft = out.RightColumnLeft;
    // Uses the unclamped left part, so Frame1 is centred there but never left of 0.
    out.Frame1Left = std::max(0.0, (leftPart - in.Frame1Width) / 2);
    out.Frame1Top = std::max(0.0, (in.ClientHeight - in.Frame1Height - in.HistoryHeight) / 2);
    out.HistoryTop = out.Frame2Height + 2;
    return out;
}

void IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double &xi, double &yi)
{
    // A zero determinant means the lines are parallel or collinear.
    const double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    if (d == 0)
        return;
    const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
    const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
    // ua and ub are fractions along each segment; the crossing lies on both only when each is
    // within 0..1.
    if (ua < 0 || ua > 1 || ub < 0 || ub > 1)
        return;
    xi = x1 + ua * (x2 - x1);
    yi = y1 + ua * (y2 - y1);
}
