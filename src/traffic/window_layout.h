#pragma once
#include <optional>

// The window layout's arithmetic, without widgets. Values are pixels of the
// client area except where a name says Twips (controls inside the list panel).

constexpr double TwipsPerPixel = 15.0;

struct WindowLayoutInput {
    double ClientWidth = 0;
    double ClientHeight = 0;
    double OuterWidthTwips = 0;  // border, caption and menu bar included
    double OuterHeightTwips = 0;
    double Frame2Width = 0;      // as the last layout left it
    // Design sizes, never set by the layout.
    double ListbyTimeWidth = 0;
    double FrameCmdsTop = 0;
    double FrameCmdsHeight = 0;
    double ListInBoundHeight = 0;
    double ScratchpadHeight = 0;
    double HistoryHeight = 0;
    double Frame1Width = 0;
    double Frame1Height = 0;
    double HeadersHeightTwips = 0;
};

// Sizes below 0 are held at 0, as the window keeps them.
struct WindowLayout {
    double Frame2Width = 0;
    double Frame2Height = 0;
    double RightColumnLeft = 0; // FrameCmds, ListbyTime, ListInBound, txt_scratchpad
    double ListsLeftTwips = 0;  // List1, List1Alpha, listTransfers
    double ListsTopTwips = 0;
    double ListsWidthTwips = 0;
    double ListsHeightTwips = 0;
    double HeadersLeftTwips = 0;
    double HeadersWidthTwips = 0;
    double HistoryWidth = 0;
    double HistoryTop = 0;
    double ListbyTimeTop = 0;
    double ListbyTimeHeight = 0;
    double ListInBoundTop = 0;
    double ScratchpadTop = 0;
    double PlotWidth = 0;
    double PlotHeight = 0;
    double NetworkLeft = 0;
    double NetworkTop = 0;
    double Frame1Left = 0;
    double Frame1Top = 0;
};

// Empty when the width has not changed since the last layout.
std::optional<WindowLayout> ComputeWindowLayout(const WindowLayoutInput &in);

// The crossing of the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) into
// xi, yi; both are left alone when the segments do not cross or are parallel.
void IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double &xi, double &yi);
