#pragma once
#include <QColor>
#include <QPainter>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

// What the chart shows: a lasting background (the chart bitmap stretched to
// the chart) with everything drawn since the last Clear over it, in one image.
// XOR drawing combines with the pixels as shown, background included, so a
// line drawn twice with the XOR pen leaves the picture as it was.
class ChartLayer
{
public:
    ChartLayer() = default;
    ChartLayer(const ChartLayer &) = delete;
    ChartLayer &operator=(const ChartLayer &) = delete;

    enum class Pen { Copy, Xor };        // the pen's colour replaces the pixel, or is XORed into it
    enum class Style { Solid, Dotted };

    // Sizes the chart and makes the bitmap, stretched pixel for pixel to that
    // size, its background; a null bitmap gives a black ground. Drawing goes.
    void SetBackground(const QImage &bitmap, QSize size);
    // Back to the background alone.
    void Clear();

    void SetPen(Pen pen) { m_pen = pen; }
    void SetStyle(Style style) { m_style = style; }
    void SetLineWidth(int pixels) { m_lineWidth = pixels; }

    // Outlines in the current pen, style and width; no antialiasing, nothing clipped but the image's edge.
    void Line(QPoint from, QPoint to, const QColor &color);
    void Circle(QPoint centre, int radius, const QColor &color);
    // Text with its top-left corner at the point, on a transparent ground; every printed pixel is the pen colour.
    void Print(QPoint topLeft, const QString &text, const QColor &color, const QFont &font);

    QSize Size() const { return m_image.size(); }
    // Stays the same object for the layer's life, so a view may keep a pointer to it.
    const QImage &Image() const { return m_image; }

private:
    template <typename Draw>
    void Paint(const QColor &color, Draw draw);

    QImage m_background;
    QImage m_image;
    // Opened at the first drawing after a Clear: a painter begun for every ring costs more than the ring.
    std::unique_ptr<QPainter> m_painter;
    Pen m_pen = Pen::Copy;
    Style m_style = Style::Solid;
    int m_lineWidth = 1;
};
