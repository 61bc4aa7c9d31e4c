/*
 * Tests ComputeWindowLayout, which turns the client size and the controls' current sizes into
 * positions and sizes for the window's panels, and the IntersectSegments helper. DesignInput
 * builds an input at the design sizes, with an outer size in twips derived from the client size.
 * ComputeWindowLayout returns an empty optional when no new layout is made, and the tests check
 * both the values and that choice.
 */
#include "window_layout.h"

#include <QtTest>

class TestWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void layoutFollowsClientSize_data();
    void layoutFollowsClientSize();
    void sameWidthIsLeftAlone_data();
    void sameWidthIsLeftAlone();
    void listPanelChildrenInTwips();
    void intersectSegments_data();
    void intersectSegments();
};

namespace {

// The design sizes of the window's controls.
WindowLayoutInput DesignInput(double clientWidth, double clientHeight)
{
    WindowLayoutInput in;
    in.ClientWidth = clientWidth;
    in.ClientHeight = clientHeight;
    // The outer size is the client size plus 8 pixels across and 50 down, converted to twips.
    in.OuterWidthTwips = (clientWidth + 8) * TwipsPerPixel;
    in.OuterHeightTwips = (clientHeight + 50) * TwipsPerPixel;
    in.Frame2Width = 721;
    in.ListbyTimeWidth = 217;
    in.FrameCmdsTop = 0;
    in.FrameCmdsHeight = 89;
    in.ListInBoundHeight = 114;
    in.ScratchpadHeight = 97;
    in.HistoryHeight = 74;
    in.Frame1Width = 721;
    in.Frame1Height = 497;
    in.HeadersHeightTwips = 25 * TwipsPerPixel;
    return in;
}

} // namespace

void TestWindowLayout::layoutFollowsClientSize_data()
{
    QTest::addColumn<double>("clientWidth");
    QTest::addColumn<double>("clientHeight");
    QTest::addColumn<QList<double>>("expected"); // Frame2 W and H, right column, ListbyTime T and H, ListInBound T,
                                                 // scratchpad T, history T, Frame1 L and T
    QTest::newRow("design size") << 970.0 << 593.0 << QList<double>{703, 519, 728, 99, 263, 372, 496, 521, 0, 11};
    // Frame1 is centred in Frame2: left (1013 - 721) / 2 = 146 and top (726 - 497) / 2 = 114.5. At
    // the design size, the left would be -9 and is held at 0.
    QTest::newRow("larger") << 1280.0 << 800.0 << QList<double>{1013, 726, 1038, 99, 470, 579, 703, 728, 146, 114.5};
    QTest::newRow("too small: sizes held at 0")
        << 200.0 << 60.0 << QList<double>{0, 0, 25, 99, 0, 109, 233, 2, 0, 0};
}

void TestWindowLayout::layoutFollowsClientSize()
{
    QFETCH(double, clientWidth);
    QFETCH(double, clientHeight);
    QFETCH(QList<double>, expected);
    const std::optional<WindowLayout> out = ComputeWindowLayout(DesignInput(clientWidth, clientHeight));
    QVERIFY(out.has_value());
    const QList<double> actual{out->Frame2Width,   out->Frame2Height,  out->RightColumnLeft, out->ListbyTimeTop,
                               out->ListbyTimeHeight, out->ListInBoundTop, out->ScratchpadTop, out->HistoryTop,
                               out->Frame1Left,    out->Frame1Top};
    QCOMPARE(actual, expected);
    QCOMPARE(out->HistoryWidth, out->Frame2Width);
    QCOMPARE(out->PlotWidth, out->Frame2Width);
    QCOMPARE(out->PlotHeight, out->Frame2Height);
    QCOMPARE(out->NetworkLeft, out->RightColumnLeft);
    QCOMPARE(out->NetworkTop, out->ListbyTimeTop);
    QVERIFY(out->ListsWidthTwips >= 0);
    QVERIFY(out->ListsHeightTwips >= 0);
}

void TestWindowLayout::sameWidthIsLeftAlone_data()
{
    QTest::addColumn<double>("lastFrame2Width");
    QTest::addColumn<double>("clientWidth");
    QTest::addColumn<bool>("laidOut");
    // A layout is made only when the new Frame2 width differs from the current one. 970 gives 703,
    // the same width, so nothing is returned.
    QTest::newRow("width unchanged") << 703.0 << 970.0 << false;
    QTest::newRow("width changed") << 703.0 << 971.0 << true;
    // At 100 pixels the width is held at 0, equal to the current 0.
    QTest::newRow("too narrow, already at 0") << 0.0 << 100.0 << false;
}

void TestWindowLayout::sameWidthIsLeftAlone()
{
    QFETCH(double, lastFrame2Width);
    QFETCH(double, clientWidth);
    QFETCH(bool, laidOut);
    WindowLayoutInput in = DesignInput(clientWidth, 900); // a change of height alone is not followed
    in.Frame2Width = lastFrame2Width;
    QCOMPARE(ComputeWindowLayout(in).has_value(), laidOut);
}

void TestWindowLayout::listPanelChildrenInTwips()
{
    WindowLayoutInput in = DesignInput(970, 593);
    // The twips-per-pixel ratios come from outer size over client size: 14670 / 970 across and
    // 9795 / 593 down.
    in.OuterWidthTwips = 14670;  // 978 pixels
    in.OuterHeightTwips = 9795;  // 653 pixels
    const std::optional<WindowLayout> out = ComputeWindowLayout(in);
    QVERIFY(out.has_value());
    QCOMPARE(out->ListsLeftTwips, 10.0);
    QCOMPARE(out->ListsTopTwips, 385.0);
    // The lists take 98% of Frame2's width, scaled by the horizontal ratio.
    QCOMPARE(out->ListsWidthTwips, 14670.0 / 970 * (703 * 0.98));
    QCOMPARE(out->ListsHeightTwips, 9795.0 / 593 * 519 - 375 + 5);
    QCOMPARE(out->HeadersLeftTwips, 10.0);
    QCOMPARE(out->HeadersWidthTwips, out->ListsWidthTwips);
}

void TestWindowLayout::intersectSegments_data()
{
    QTest::addColumn<QList<double>>("segments"); // x1 y1 x2 y2 x3 y3 x4 y4
    QTest::addColumn<double>("xi");
    QTest::addColumn<double>("yi");
    // x and y start at -7, so a row expecting -7 means the outputs were left untouched.
    QTest::newRow("crossing") << QList<double>{0, 0, 4, 4, 0, 4, 4, 0} << 2.0 << 2.0;
    // Segments that touch at an end point count as crossing.
    QTest::newRow("meeting at an end") << QList<double>{0, 0, 2, 0, 2, -1, 2, 1} << 2.0 << 0.0;
    // Lines that meet outside either segment give no crossing.
    QTest::newRow("lines cross beyond the segments") << QList<double>{0, 0, 1, 1, 0, 4, 4, 0} << -7.0 << -7.0;
    QTest::newRow("parallel") << QList<double>{0, 0, 4, 0, 0, 1, 4, 1} << -7.0 << -7.0;
    QTest::newRow("collinear") << QList<double>{0, 0, 4, 0, 2, 0, 6, 0} << -7.0 << -7.0;
}

void TestWindowLayout::intersectSegments()
{
    QFETCH(QList<double>, segments);
    QFETCH(double, xi);
    QFETCH(double, yi);
    double x = -7;
    double y = -7;
    IntersectSegments(segments[0], segments[1], segments[2], segments[3], segments[4], segments[5], segments[6],
                      segments[7], x, y);
    QCOMPARE(x, xi);
    QCOMPARE(y, yi);
}

QTEST_APPLESS_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
