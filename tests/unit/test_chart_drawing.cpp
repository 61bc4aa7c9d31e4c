/*
 * Checks the chart's lat/lon projection and the raster layer the chart is drawn on. The projection
 * rows run table-driven through QtTest and pin down rounding and points off the chart. Each layer
 * test calls SetBackground first, which fixes the size and a stretched or black ground, then draws
 * with Line or Circle under a pen or style and reads pixels back from Image. Clear must bring back
 * exactly that ground, and an XOR line drawn twice must undo itself.
 */
#include "chart_layer.h"
#include "chart_projection.h"

#include <QtTest>

class TestChartDrawing : public QObject
{
    Q_OBJECT

private slots:
    void projection_data();
    void projection();
    void backgroundIsStretchedAndClearRestoresIt();
    void missingBitmapGivesBlackGround();
    void xorLineDrawnTwiceLeavesPictureAsItWas();
    void copyPenReplacesPixelsWithoutAntialiasing();
    void dottedLineLeavesGaps();
};

void TestChartDrawing::projection_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    // The expected points fit a linear map from 65N–44N onto 0 to height and from 63W–5W onto 0 to
    // width, as the two corner rows show.
    QTest::addColumn<QSize>("chart");
    QTest::addColumn<QPoint>("expected");
    // 54.5N 34W lies exactly half-way across both axes.
    QTest::newRow("halves down to even") << 54.5 << -34.0 << QSize(5, 677) << QPoint(2, 338);
    // A half-way pixel rounds to the even neighbour: here 1.5 and 337.5 go up to 2 and 338, while
    // the row above sends 2.5 and 338.5 down to 2 and 338.
    QTest::newRow("halves up to even") << 54.5 << -34.0 << QSize(3, 675) << QPoint(2, 338);
    QTest::newRow("half to zero") << 54.5 << -34.0 << QSize(1, 1) << QPoint(0, 0);
    QTest::newRow("5030N on the bitmap") << 50.0 << -30.0 << QSize(1124, 676) << QPoint(640, 483);
    QTest::newRow("corners") << 65.0 << -63.0 << QSize(701, 422) << QPoint(0, 0);
    QTest::newRow("bottom right") << 44.0 << -5.0 << QSize(701, 422) << QPoint(701, 422);
    // 30N 80W gives x = −17/58 × 580 = −170 and y = 35/21 × 210 = 350, and the point stays outside
    // the chart rather than being clamped to an edge.
    QTest::newRow("off the chart, not clipped") << 30.0 << -80.0 << QSize(580, 210) << QPoint(-170, 350);
}

void TestChartDrawing::projection()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(QSize, chart);
    QFETCH(QPoint, expected);
    QCOMPARE(ChartProjection(lat, lon, chart), expected);
}

namespace {

// Four quadrants of four colours, so that a stretch shows where each lands.
QImage QuadrantBitmap()
{
    QImage bitmap(4, 2, QImage::Format_RGB888);
    for (int x = 0; x < 4; ++x) {
        bitmap.setPixelColor(x, 0, x < 2 ? QColor(69, 69, 69) : QColor(187, 187, 187));
        bitmap.setPixelColor(x, 1, x < 2 ? QColor(128, 0, 0) : QColor(0, 64, 0));
    }
    return bitmap;
}

} // namespace

void TestChartDrawing::backgroundIsStretchedAndClearRestoresIt()
{
    ChartLayer layer;
    layer.SetBackground(QuadrantBitmap(), QSize(40, 10));
    QCOMPARE(layer.Size(), QSize(40, 10));
    // Stretched 10× across and 5× down, (19, 4) comes from source pixel (1, 0) and (20, 4) from
    // (2, 0); exact colours on both sides of the seam mean source pixels are not blended.
    QCOMPARE(layer.Image().pixelColor(19, 4), QColor(69, 69, 69));
    QCOMPARE(layer.Image().pixelColor(20, 4), QColor(187, 187, 187));
    QCOMPARE(layer.Image().pixelColor(19, 5), QColor(128, 0, 0));
    QCOMPARE(layer.Image().pixelColor(39, 9), QColor(0, 64, 0));
    const QImage background = layer.Image();

    layer.Circle({20, 5}, 3, Qt::green);
    layer.Line({0, 0}, {39, 9}, Qt::yellow);
    QVERIFY(layer.Image() != background);
    layer.Clear();
    QCOMPARE(layer.Image(), background);
}

void TestChartDrawing::missingBitmapGivesBlackGround()
{
    ChartLayer layer;
    layer.SetBackground(QImage(), QSize(30, 20));
    QCOMPARE(layer.Size(), QSize(30, 20));
    QCOMPARE(layer.Image().pixelColor(15, 10), QColor(Qt::black));
    layer.Line({0, 10}, {29, 10}, Qt::green);
    QCOMPARE(layer.Image().pixelColor(15, 10), QColor(Qt::green));
}

void TestChartDrawing::xorLineDrawnTwiceLeavesPictureAsItWas()
{
    ChartLayer layer;
    layer.SetBackground(QuadrantBitmap(), QSize(40, 10));
    layer.Line({3, 9}, {37, 0}, Qt::green); // the redraw's leader line, copy pen
    const QImage before = layer.Image();

    layer.SetPen(ChartLayer::Pen::Xor);
    layer.Line({3, 9}, {37, 0}, Qt::green);
    // Green XOR green: the leader line's pixels turn black, whatever lay under them.
    QCOMPARE(layer.Image().pixelColor(3, 9), QColor(Qt::black));
    QCOMPARE(layer.Image().pixelColor(37, 0), QColor(Qt::black));
    layer.Line({3, 9}, {37, 0}, Qt::green);
    // XOR with the same colour twice cancels, so the image must match the copy-drawn state bit for
    // bit.
    QCOMPARE(layer.Image(), before);

    // Over the grey ground the XOR pen shows the ground's complement in green, and takes it back.
    layer.Line({0, 4}, {39, 4}, Qt::green);
    // Pixel (5, 4) lies on the dark grey (69, 69, 69); XOR with (0, 255, 0) leaves red and blue
    // alone and turns green into 69 ^ 255 = 186.
    QCOMPARE(layer.Image().pixelColor(5, 4), QColor(69, 69 ^ 255, 69));
    layer.Line({0, 4}, {39, 4}, Qt::green);
    QCOMPARE(layer.Image(), before);
}

void TestChartDrawing::copyPenReplacesPixelsWithoutAntialiasing()
{
    ChartLayer layer;
    layer.SetBackground(QImage(), QSize(41, 41));
    layer.Circle({20, 20}, 10, QColor(255, 255, 0));
    const QImage &image = layer.Image();
    QSet<QRgb> colours;
    int ringPixels = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            colours.insert(image.pixel(x, y));
            ringPixels += image.pixel(x, y) != qRgb(0, 0, 0);
        }
    // Exactly two distinct colours means no edge pixel is blended between yellow and black.
    QCOMPARE(colours, (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 0)}));
    QCOMPARE(image.pixel(20, 10), qRgb(255, 255, 0)); // the ring's top
    QCOMPARE(image.pixel(20, 20), qRgb(0, 0, 0));     // an outline, not filled
    // A radius-10 ring is about 62.8 pixels round, so a one-pixel outline should light roughly
    // that many; the bounds leave room for how the rasteriser steps.
    QVERIFY2(ringPixels > 50 && ringPixels < 90, qPrintable(QString::number(ringPixels)));
}

void TestChartDrawing::dottedLineLeavesGaps()
{
    ChartLayer layer;
    layer.SetBackground(QImage(), QSize(40, 3));
    layer.SetStyle(ChartLayer::Style::Dotted);
    layer.Line({0, 1}, {39, 1}, Qt::blue);
    int lit = 0;
    for (int x = 0; x < 40; ++x)
        lit += layer.Image().pixel(x, 1) == qRgb(0, 0, 255);
    QVERIFY2(lit > 8 && lit < 30, qPrintable(QString::number(lit)));
}

QTEST_APPLESS_MAIN(TestChartDrawing)
#include "test_chart_drawing.moc"
