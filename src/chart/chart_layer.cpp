#include "chart_layer.h"

#include <cstring>

namespace {

// XOR leaves alpha alone only in a format without it.
constexpr QImage::Format LayerFormat = QImage::Format_RGB32;

} // namespace

void ChartLayer::SetBackground(const QImage &bitmap, QSize size)
{
    m_painter.reset();
    if (bitmap.isNull() || size.isEmpty()) {
        m_background = QImage(size.expandedTo({0, 0}), LayerFormat);
        m_background.fill(Qt::black);
    } else {
        m_background = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(LayerFormat);
    }
    m_image = m_background.copy();
}

// In place: the image keeps its buffer, and nobody else shares it.
void ChartLayer::Clear()
{
    m_painter.reset();
    if (!m_image.isNull())
        std::memcpy(m_image.bits(), m_background.constBits(), static_cast<size_t>(m_background.sizeInBytes()));
}

template <typename Draw>
void ChartLayer::Paint(const QColor &color, Draw draw)
{
    if (m_image.isNull())
        return;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        m_painter->setBrush(Qt::NoBrush);
    }
    m_painter->setCompositionMode(m_pen == Pen::Xor ? QPainter::RasterOp_SourceXorDestination
                                                   : QPainter::CompositionMode_SourceOver);
    QPen pen(color, m_lineWidth, m_style == Style::Dotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCosmetic(true); // widths in pixels; the stroker's fast path
    m_painter->setPen(pen);
    draw(*m_painter);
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
    // The hint alone leaves the font's own smoothing; only a font that asks for none gives pen-coloured pixels only.
    QFont unsmoothed = font;
    unsmoothed.setStyleStrategy(QFont::StyleStrategy(unsmoothed.styleStrategy() | QFont::NoAntialias));
    Paint(color, [&](QPainter &painter) {
        painter.setFont(unsmoothed);
        painter.drawText(QRect(topLeft, QSize(1 << 15, 1 << 15)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    });
}
