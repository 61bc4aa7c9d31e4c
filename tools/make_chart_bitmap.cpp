// Draws the chart's background image: coastlines from a Natural Earth land
// topology (the world-atlas TopoJSON), the oceanic area boundaries, the dashed
// grid, the built-in oceanic fixes and whole-degree points, and a few coastal
// airports, in the chart's projection and in seven colours only.
//
//   make_chart_bitmap land-50m.json chart.png
//
// The window stretches the image pixel for pixel (nearest neighbour) to its
// chart, at the design size to 703 x 519, about 0.63 x 0.77 of it; every
// stretch drops whole rows and columns. So every line is 2 pixels wide and
// every pixel of the labels' font a 2 x 2 block: a stretch to more than half
// the size keeps at least one of any two neighbouring rows and columns.
//
// Exits with 1 when the topology cannot be read, a label has a character the
// pixel font lacks, any pixel is not one of the seven colours, or, stretched
// to the design size as the window does it, a coastline, grid line or
// boundary shows a gap longer than a grid dash's gap.

#include "chart_layer.h"
#include "chart_pixel_font.h"
#include "chart_projection.h"
#include "mod_DME.h"
#include "mod_data.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygon>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int Width = 1124;
constexpr int Height = 676;

constexpr QRgb Ground = qRgb(0, 0, 0); // sea and land alike
constexpr QRgb Coastline = qRgb(69, 69, 69);
constexpr QRgb Boundary = qRgb(187, 187, 187);
constexpr QRgb NorthernBoundary = qRgb(0, 64, 0);
constexpr QRgb Grid = qRgb(128, 0, 0);
constexpr QRgb Fix = qRgb(30, 60, 60);
constexpr QRgb Airport = qRgb(91, 46, 0);
// In the order they are drawn: a colour later in the list lies over an earlier one.
constexpr std::array ChartColours = {Ground, Coastline, Grid, Boundary, NorthernBoundary, Fix, Airport};

constexpr int LineWidth = 2;  // pixels, across every line
constexpr int FontPixel = 2;  // each pixel of the font drawn as a block this wide and high
const QSize DesignChart(703, 519); // the chart at the window's design size

struct LatLon {
    double Lat; // degrees, north positive
    double Lon; // degrees, east positive
};

QPoint Project(LatLon p)
{
    return ChartProjection(p.Lat, p.Lon, QSize(Width, Height));
}

bool OnChart(LatLon p)
{
    return p.Lat >= 44 && p.Lat <= 65 && p.Lon >= -63 && p.Lon <= -5;
}

// The arcs of a quantized TopoJSON topology, projected. In a land topology
// every arc is a stretch of coastline, so the arcs together are the outlines.
std::optional<std::vector<QPolygon>> ReadCoastlines(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull()) {
        error = path + QStringLiteral(": ") + parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject topology = document.object();
    const QJsonObject transform = topology[QStringLiteral("transform")].toObject();
    const QJsonArray scale = transform[QStringLiteral("scale")].toArray();
    const QJsonArray translate = transform[QStringLiteral("translate")].toArray();
    const QJsonArray arcs = topology[QStringLiteral("arcs")].toArray();
    if (topology[QStringLiteral("type")].toString() != QStringLiteral("Topology") || scale.size() != 2
        || translate.size() != 2 || arcs.isEmpty()) {
        error = path + QStringLiteral(": not a quantized TopoJSON topology");
        return std::nullopt;
    }
    const double scaleLon = scale[0].toDouble(), scaleLat = scale[1].toDouble();
    const double originLon = translate[0].toDouble(), originLat = translate[1].toDouble();

    std::vector<QPolygon> lines;
    lines.reserve(arcs.size());
    for (const QJsonValue &arc : arcs) {
        QPolygon line;
        int x = 0, y = 0; // each quantized position is a step from the previous one
        for (const QJsonValue &position : arc.toArray()) {
            const QJsonArray step = position.toArray();
            x += step[0].toInt();
            y += step[1].toInt();
            const QPoint pixel = Project({originLat + y * scaleLat, originLon + x * scaleLon});
            if (line.isEmpty() || line.last() != pixel)
                line << pixel;
        }
        lines.push_back(line);
    }
    return lines;
}

using Route = std::vector<LatLon>;

// The oceanic area boundaries, straight lines between their corners.
const std::vector<Route> Boundaries = {
    {{61, -30}, {45, -30}},
    // the eastern edge
    {{61, -30}, {61, -10}, {57, -10}, {57, -15}, {49, -15}, {48.5, -8}, {45, -8}},
    // the southern edge, then the western edge off Newfoundland and Labrador
    {{45, -8}, {45, -51}, {49, -51}, {61, -63}},
    {{61, -30}, {63.5, -39}},
    // over the southern tip of Greenland; the western side goes on to the top edge
    {{63.5, -56}, {63.5, -39}, {58.5, -43}, {58.5, -50}, {63.5, -56}, {65, -57.8}},
    {{65, -60}, {64, -63}},
};

const std::vector<Route> NorthernBoundaries = {
    {{61, -30}, {65, -30}},
    {{65, -15.4}, {61, -10}},
};

std::vector<QPolygon> Project(const std::vector<Route> &routes)
{
    std::vector<QPolygon> lines;
    for (const Route &route : routes) {
        QPolygon line;
        for (const LatLon &p : route)
            line << Project(p);
        lines.push_back(line);
    }
    return lines;
}

// A square of `size` pixels whose top-left pixel is the point; what falls
// outside the image is left out.
void Block(QImage &image, QPoint topLeft, int size, QRgb colour)
{
    const QRect block = QRect(topLeft, QSize(size, size)) & image.rect();
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x)
            image.setPixel(x, y, colour);
    }
}

// Each pixel of a one-pixel line (Bresenham, 8-connected) drawn as a block of
// the line's width: as wide across, horizontally and vertically, at any slope.
// No antialiasing, so that no blended colour appears.
void DrawLine(QImage &image, QPoint from, QPoint to, QRgb colour)
{
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1, stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    for (QPoint at = from;;) {
        Block(image, at, LineWidth, colour);
        if (at == to)
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.rx() += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.ry() += stepY;
        }
    }
}

void DrawLines(QImage &image, const std::vector<QPolygon> &lines, QRgb colour)
{
    for (const QPolygon &line : lines) {
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            DrawLine(image, line[i], line[i + 1], colour);
    }
}

constexpr std::array GridLatitudes = {45, 50, 55, 60};
constexpr std::array GridLongitudes = {-60, -50, -40, -30, -20, -10};
constexpr int DashLength = 4; // pixels drawn, then as many left out

// The grid lines, each from edge to edge.
std::vector<QPolygon> GridLines()
{
    std::vector<QPolygon> lines;
    for (const int lat : GridLatitudes) {
        const int y = Project({double(lat), -63}).y();
        lines.push_back(QPolygon({QPoint(0, y), QPoint(Width - 1, y)}));
    }
    for (const int lon : GridLongitudes) {
        const int x = Project({65, double(lon)}).x();
        lines.push_back(QPolygon({QPoint(x, 0), QPoint(x, Height - 1)}));
    }
    return lines;
}

void DrawGrid(QImage &image, const std::vector<QPolygon> &lines)
{
    for (const QPolygon &line : lines) {
        const QPoint step = line[1].x() > line[0].x() ? QPoint(1, 0) : QPoint(0, 1);
        const int length = QPoint::dotProduct(line[1] - line[0], step) + 1;
        for (int along = 0; along < length; ++along) {
            if (along / DashLength % 2 == 0)
                Block(image, line[0] + step * along, LineWidth, Grid);
        }
    }
}

struct Mark {
    QString Name;
    LatLon Position;
};

// The named oceanic fixes of the built-in table that lie on the chart: the
// five-letter names, not the numbered SM/SN/SO/SP series nor the short names
// of aids. A name listed twice counts once, at its first entry, as a lookup
// resolves it.
std::vector<Mark> OceanicFixes()
{
    LoadWaypoints();
    const QString comma = QStringLiteral(",");
    std::vector<Mark> fixes;
    QSet<QString> seen;
    for (int i = 0; i < WaypointCount; ++i) {
        const QString entry = WaypointAt(i);
        const QString name = GetField(entry, 1, comma);
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const WaypointPosition p = EntryPosition(entry);
        const bool letters = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
        if (name.size() == 5 && letters && OnChart({p.Lat, p.Lon}))
            fixes.push_back({name, {p.Lat, p.Lon}});
    }
    return fixes;
}

constexpr std::array DegreeMeridians = {60, 50, 40, 30, 20, 15, 10}; // degrees west
constexpr int FirstDegreeLatitude = 45; // the first and last whose mark and name fit the image
constexpr int LastDegreeLatitude = 64;

// Whole-degree points along the meridians, named latitude, longitude, "N"
// (5530N for 55N 30W). Where a named fix stands, its name is shown instead.
std::vector<Mark> WholeDegreePoints(const std::vector<Mark> &fixes)
{
    std::vector<Mark> points;
    for (const int west : DegreeMeridians) {
        for (int lat = FirstDegreeLatitude; lat <= LastDegreeLatitude; ++lat) {
            const LatLon p{double(lat), double(-west)};
            const bool named = std::any_of(fixes.begin(), fixes.end(), [&](const Mark &fix) {
                return fix.Position.Lat == p.Lat && fix.Position.Lon == p.Lon;
            });
            if (!named)
                points.push_back({QStringLiteral("%1%2N").arg(lat).arg(west, 2, 10, QLatin1Char('0')), p});
        }
    }
    return points;
}

// Coastal airports at their reference points.
const std::vector<Mark> Airports = {
    {QStringLiteral("YYR"), {53.319, -60.426}}, // Goose Bay
    {QStringLiteral("YDP"), {56.549, -61.680}}, // Nain
    {QStringLiteral("YAY"), {51.392, -56.083}}, // St. Anthony
    {QStringLiteral("YDF"), {49.211, -57.391}}, // Deer Lake
    {QStringLiteral("YJT"), {48.544, -58.550}}, // Stephenville
    {QStringLiteral("YQX"), {48.937, -54.568}}, // Gander
    {QStringLiteral("YYT"), {47.619, -52.752}}, // St. John's
    {QStringLiteral("YQY"), {46.161, -60.048}}, // Sydney, Nova Scotia
    {QStringLiteral("UAK"), {61.161, -45.426}}, // Narsarsuaq
    {QStringLiteral("GOH"), {64.191, -51.678}}, // Nuuk
    {QStringLiteral("KEF"), {63.985, -22.606}}, // Keflavik
    {QStringLiteral("FAE"), {62.064, -7.277}},  // Vagar, Faroe Islands
    {QStringLiteral("SYY"), {58.216, -6.331}},  // Stornoway
    {QStringLiteral("BFS"), {54.658, -6.216}},  // Belfast
    {QStringLiteral("SNN"), {52.701, -8.925}},  // Shannon
    {QStringLiteral("ORK"), {51.841, -8.491}},  // Cork
};

template <std::size_t Rows>
using Pattern = std::array<const char *, Rows>;

// Strokes 2 pixels thick where the size allows, so that a stretch leaves a mark and not a few dots.
constexpr Pattern<5> Triangle = {"...#...", "..###..", ".##.##.", "##...##", "#######"};
constexpr Pattern<4> Square = {"####", "#..#", "#..#", "####"};

template <std::size_t Rows>
QSize PatternSize(const Pattern<Rows> &pattern)
{
    return {int(std::strlen(pattern[0])), int(Rows)};
}

// Sets the '#' pixels of a pattern, each as a block of `scale` pixels; pixels
// outside the image are left out.
template <std::size_t Rows>
void Stamp(QImage &image, const Pattern<Rows> &pattern, QPoint topLeft, QRgb colour, int scale = 1)
{
    for (int row = 0; row < int(Rows); ++row) {
        for (int column = 0; pattern[row][column] != '\0'; ++column) {
            if (pattern[row][column] == '#')
                Block(image, topLeft + QPoint(column, row) * scale, scale, colour);
        }
    }
}

template <typename Font>
const auto &GlyphOf(const Font &font, QChar c)
{
    const auto found =
        std::find_if(font.begin(), font.end(), [c](const auto &glyph) { return QChar(glyph.Character) == c; });
    if (found == font.end()) {
        std::fprintf(stderr, "make_chart_bitmap: the pixel font has no glyph for '%s'\n", qPrintable(QString(c)));
        std::exit(1);
    }
    return *found;
}

template <typename Font>
QSize TextSize(const Font &font, const QString &text)
{
    int width = 0;
    for (const QChar c : text)
        width += PatternSize(GlyphOf(font, c).Rows).width() + GlyphSpacing;
    return QSize(width - GlyphSpacing, int(GlyphOf(font, text.front()).Rows.size())) * FontPixel;
}

template <typename Font>
void DrawText(QImage &image, const Font &font, const QString &text, QPoint topLeft, QRgb colour)
{
    for (const QChar c : text) {
        const auto &glyph = GlyphOf(font, c);
        Stamp(image, glyph.Rows, topLeft, colour, FontPixel);
        topLeft.rx() += (PatternSize(glyph.Rows).width() + GlyphSpacing) * FontPixel;
    }
}

// Where the labels go: to the right of their mark, at the first of a few
// places where the label and a margin of a line's width around it touch
// nothing drawn so far (so that no grid line, boundary or coastline runs
// through or along its letters), else at the first where it covers no mark
// and no other label. Every candidate stays inside the image.
class LabelPlacer {
public:
    explicit LabelPlacer(const QImage &image) : m_image(image) {}

    void Occupy(const QRect &area) { m_taken.push_back(area); }

    enum class Side { Right, Left };

    std::optional<QRect> Place(const QRect &symbol, QSize size, Side side)
    {
        const QRect beside = Beside(symbol, size, side);
        const int outwards = side == Side::Right ? 1 : -1;
        for (const bool onGround : {true, false}) {
            for (const QPoint shift : Shifts()) {
                const QRect candidate = beside.translated(shift.x() * outwards, shift.y());
                const QRect withGap = candidate.adjusted(-LineWidth, -LineWidth, LineWidth, LineWidth);
                if (m_image.rect().contains(withGap) && (onGround ? AllGround(withGap) : Untaken(withGap))) {
                    Occupy(candidate);
                    return candidate;
                }
            }
        }
        return std::nullopt;
    }

    // No place is free: to the right of its mark, over whatever lies there.
    QRect Crowd(const QRect &symbol, QSize size)
    {
        const QRect beside = Beside(symbol, size, Side::Right);
        Occupy(beside);
        return beside;
    }

private:
    // Level with the symbol's middle, a gap away from it.
    static QRect Beside(const QRect &symbol, QSize size, Side side)
    {
        const int gap = 2 + LineWidth;
        const int left = side == Side::Right ? symbol.right() + 1 + gap : symbol.left() - gap - size.width();
        return {QPoint(left, symbol.center().y() - size.height() / 2), size};
    }

    // Up or down by up to a degree of latitude and a little further out,
    // nearest first.
    static std::vector<QPoint> Shifts()
    {
        std::vector<QPoint> shifts;
        for (int right = 0; right <= MaxRight; right += ShiftStep)
            for (int down = -MaxUpOrDown; down <= MaxUpOrDown; down += ShiftStep)
                shifts.emplace_back(right, down);
        std::stable_sort(shifts.begin(), shifts.end(), [](QPoint a, QPoint b) {
            return a.x() + std::abs(a.y()) < b.x() + std::abs(b.y());
        });
        return shifts;
    }

    static constexpr int ShiftStep = 2;
    static constexpr int MaxUpOrDown = 24;
    static constexpr int MaxRight = 12;

    bool AllGround(const QRect &area) const
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if ((m_image.pixel(x, y) | 0xff000000u) != Ground)
                    return false;
            }
        }
        return true;
    }

    bool Untaken(const QRect &area) const
    {
        return std::none_of(m_taken.begin(), m_taken.end(), [&](const QRect &taken) { return taken.intersects(area); });
    }

    const QImage &m_image;
    std::vector<QRect> m_taken;
};

struct MarkStyle {
    const std::vector<Mark> *Marks;
    QRgb Colour;
    bool Triangular; // else a square
    // A whole-degree point's name says what the grid shows; where names
    // crowd, it gives way rather than cover a fix's name.
    bool NameMayBeLeftOut;
};

struct Crowding {
    int Small = 0;   // names in the small font
    int Left = 0;    // names to the left of their mark
    int Crowded = 0; // names drawn over others
    int LeftOut = 0;
};

// Every symbol first, then the labels in the order of the styles, each drawn
// as soon as it is placed so that the next one sees it: to the right of its
// mark in the names' font where it finds a place, else in the small font,
// else the same to the left of its mark, else crowded in among the others
// (or, if it may be, left out).
Crowding DrawMarks(QImage &image, const std::vector<MarkStyle> &styles)
{
    struct Label {
        QString Text;
        QRect Symbol;
        QRgb Colour;
        bool MayBeLeftOut;
    };
    LabelPlacer placer(image);
    std::vector<Label> labels;
    for (const MarkStyle &style : styles) {
        for (const Mark &mark : *style.Marks) {
            const QPoint at = Project(mark.Position);
            const QSize size = style.Triangular ? PatternSize(Triangle) : PatternSize(Square);
            const QRect symbol(at - QPoint(size.width() / 2, size.height() / 2), size);
            if (style.Triangular)
                Stamp(image, Triangle, symbol.topLeft(), style.Colour);
            else
                Stamp(image, Square, symbol.topLeft(), style.Colour);
            placer.Occupy(symbol);
            labels.push_back({mark.Name, symbol, style.Colour, style.NameMayBeLeftOut});
        }
    }
    Crowding crowding;
    using Side = LabelPlacer::Side;
    for (const Label &label : labels) {
        const QSize size = TextSize(NameFont, label.Text), smallSize = TextSize(SmallNameFont, label.Text);
        const auto placed = [&](Side side) {
            if (const auto place = placer.Place(label.Symbol, size, side)) {
                DrawText(image, NameFont, label.Text, place->topLeft(), label.Colour);
                return true;
            }
            if (const auto place = placer.Place(label.Symbol, smallSize, side)) {
                DrawText(image, SmallNameFont, label.Text, place->topLeft(), label.Colour);
                ++crowding.Small;
                return true;
            }
            return false;
        };
        if (placed(Side::Right))
            continue;
        if (placed(Side::Left)) {
            ++crowding.Left;
        } else if (label.MayBeLeftOut) {
            ++crowding.LeftOut;
        } else {
            DrawText(image, NameFont, label.Text, placer.Crowd(label.Symbol, size).topLeft(), label.Colour);
            ++crowding.Crowded;
        }
    }
    return crowding;
}

// The first pixel that is not one of the chart's colours.
std::optional<QPoint> StrayPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            if (std::find(ChartColours.begin(), ChartColours.end(), pixel) == ChartColours.end())
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

int DrawingRank(QRgb pixel)
{
    return int(std::find(ChartColours.begin(), ChartColours.end(), pixel | 0xff000000u) - ChartColours.begin());
}

struct DrawnLines {
    const char *Kind;
    const std::vector<QPolygon> *Lines;
    QRgb Colour;
};

// The longest gap of a line, in pixels of the stretched image, and where it ends.
struct Gap {
    double Length = 0;
    QPointF At;
};

// Walks each line in half-pixel steps through the stretched image, its centre
// mapped as the stretch maps it. A step finds its line when a pixel across
// the line (up to a pixel either side) is the line's colour or one drawn over
// it; gaps are runs of steps that find nothing. Steps outside the image count
// as found.
Gap LongestGap(const QImage &stretched, const std::vector<QPolygon> &lines, QRgb colour)
{
    const QPointF scale(double(stretched.width()) / Width, double(stretched.height()) / Height);
    const QPointF middle(LineWidth / 2.0, LineWidth / 2.0); // a line's pixel is the block's top-left corner
    const auto toStretched = [&](QPoint p) {
        const QPointF centre = QPointF(p) + middle;
        return QPointF(centre.x() * scale.x(), centre.y() * scale.y());
    };
    const auto found = [&](QPointF at, QPointF across) {
        for (const double offset : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
            const QPointF q = at + across * offset;
            const QPoint pixel(int(std::floor(q.x())), int(std::floor(q.y())));
            if (!stretched.rect().contains(pixel) || DrawingRank(stretched.pixel(pixel)) >= DrawingRank(colour))
                return true;
        }
        return false;
    };
    constexpr double Step = 0.5;
    Gap longest;
    for (const QPolygon &line : lines) {
        double gap = 0;
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            const QPointF from = toStretched(line[i]), to = toStretched(line[i + 1]);
            const QPointF along = to - from;
            const double length = std::hypot(along.x(), along.y());
            if (length == 0)
                continue;
            const QPointF across(-along.y() / length, along.x() / length);
            const int steps = std::max(1, int(std::ceil(length / Step)));
            for (int k = 1; k <= steps; ++k) {
                const QPointF at = from + along * (double(k) / steps);
                gap = found(at, across) ? 0 : gap + length / steps;
                if (gap > longest.Length)
                    longest = {gap, at};
            }
        }
    }
    return longest;
}

// Stretches the image as the window does at its design size and reports
// every kind of line with a gap longer than a grid dash's gap shows there.
bool LinesRunWhole(const QImage &chart, const std::vector<DrawnLines> &kinds)
{
    ChartLayer chartAtDesignSize;
    chartAtDesignSize.SetBackground(chart, DesignChart);
    const QImage &stretched = chartAtDesignSize.Image();
    const double dashGap =
        std::ceil(DashLength * std::max(double(DesignChart.width()) / Width, double(DesignChart.height()) / Height));
    bool whole = true;
    for (const DrawnLines &kind : kinds) {
        const Gap gap = LongestGap(stretched, *kind.Lines, kind.Colour);
        std::printf("%s at %d x %d: longest gap %.1f pixels\n", kind.Kind, DesignChart.width(), DesignChart.height(),
                    gap.Length);
        if (gap.Length > dashGap) {
            std::fprintf(stderr, "make_chart_bitmap: stretched to %d x %d, a %s breaks for %.1f pixels up to (%.0f, %.0f)\n",
                         DesignChart.width(), DesignChart.height(), kind.Kind, gap.Length, gap.At.x(), gap.At.y());
            whole = false;
        }
    }
    return whole;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_chart_bitmap LAND_TOPOJSON OUTPUT_PNG\n");
        return 2;
    }
    QString error;
    const auto coastlines = ReadCoastlines(QString::fromLocal8Bit(argv[1]), error);
    if (!coastlines) {
        std::fprintf(stderr, "make_chart_bitmap: %s\n", qPrintable(error));
        return 1;
    }

    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Ground);
    const std::vector<QPolygon> grid = GridLines();
    const std::vector<QPolygon> boundaries = Project(Boundaries);
    const std::vector<QPolygon> northernBoundaries = Project(NorthernBoundaries);
    DrawLines(image, *coastlines, Coastline);
    DrawGrid(image, grid);
    DrawLines(image, boundaries, Boundary); // a boundary along a grid line shows over it
    DrawLines(image, northernBoundaries, NorthernBoundary);
    const std::vector<Mark> fixes = OceanicFixes();
    const std::vector<Mark> points = WholeDegreePoints(fixes);
    const Crowding crowding = DrawMarks(
        image, {{&fixes, Fix, true, false}, {&Airports, Airport, false, false}, {&points, Fix, true, true}});

    const QImage chart = image.convertToFormat(QImage::Format_RGB888);
    if (const auto stray = StrayPixel(chart)) {
        std::fprintf(stderr, "make_chart_bitmap: pixel (%d, %d) is not a chart colour\n", stray->x(), stray->y());
        return 1;
    }
    if (!LinesRunWhole(chart, {{"coastline", &*coastlines, Coastline},
                               {"grid line", &grid, Grid},
                               {"boundary", &boundaries, Boundary},
                               {"northern boundary", &northernBoundaries, NorthernBoundary}}))
        return 1;
    const QString output = QString::fromLocal8Bit(argv[2]);
    if (!chart.save(output, "PNG")) {
        std::fprintf(stderr, "make_chart_bitmap: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s: %d x %d, %zu fixes, %zu whole-degree points (%d names left out), %zu airports; %d names in "
                "the small font, %d to the left of their mark, %d crowded\n",
                qPrintable(output), Width, Height, fixes.size(), points.size(), crowding.LeftOut, Airports.size(),
                crowding.Small, crowding.Left, crowding.Crowded);
    return 0;
}
