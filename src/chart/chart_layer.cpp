#include "chart_layer.h"

#include <QPainter>

namespace {

// XOR leaves alpha alone only in a format without it.
constexpr QImage::Format LayerFormat = QImage::Format_RGB32;

} // namespace

void ChartLayer::SetBackground(const QImage &bitmap, QSize size)
{
    if (bitmap.isNull() || size.isEmpty()) {
        m_background = QImage(size.expandedTo({0, 0}), LayerFormat);
        m_background.fill(Qt::black);
    } else {
        m_background = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(LayerFormat);
    }
    Clear();
}

void ChartLayer::Clear()
{
    m_image = m_background;
}

template <typename Draw>
void ChartLayer::Paint(const QColor &color, Draw draw)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_pen == Pen::Xor)
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(color, m_lineWidth, m_style == Style::Dotted ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter);
}

void ChartLayer::Line(QPoint from, QPoint to, const QColor &color)
{
    Paint(color, [&](QPainter &painter) { painter.drawLine(from, to); });
}

void ChartLayer::Circle(QPoint centre, int radius, const QColor &color)
{
    Paint(color, [&](QPainter &painter) { painter.drawEllipse(centre, radius, radius); });
}

void ChartLayer::Print(QPoint topLeft, const QString &text, const QColor &color, const QFont &font)
{
    Paint(color, [&](QPainter &painter) {
        painter.setFont(font);
        painter.drawText(QRect(topLeft, QSize(1 << 15, 1 << 15)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    });
}
