// Draws the chart's background image: coastlines from a Natural Earth land
// topology (the world-atlas TopoJSON), the oceanic area boundaries, the dashed
// grid, the built-in oceanic fixes and whole-degree points, and a few coastal
// airports, in the chart's projection and in seven colours only.
//
//   make_chart_bitmap land-50m.json chart.png
//
// Exits with 1 when the topology cannot be read, a label has a character the
// pixel font lacks, or any pixel is not one of the seven colours.

#include "chart_pixel_font.h"
#include "chart_projection.h"
#include "mod_DME.h"
#include "mod_data.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPolygon>
#include <QSet>
#include <algorithm>
#include <array>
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
constexpr std::array ChartColours = {Ground, Coastline, Boundary, NorthernBoundary, Grid, Fix, Airport};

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

// One-pixel lines without antialiasing, so that no blended colour appears.
void DrawLines(QImage &image, const std::vector<QPolygon> &lines, QRgb colour)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(colour), 0));
    for (const QPolygon &line : lines)
        painter.drawPolyline(line);
}

constexpr std::array GridLatitudes = {45, 50, 55, 60};
constexpr std::array GridLongitudes = {-60, -50, -40, -30, -20, -10};
constexpr int DashLength = 4; // pixels drawn, then as many left out

void DrawGrid(QImage &image)
{
    for (const int lat : GridLatitudes) {
        const int y = Project({double(lat), -63}).y();
        for (int x = 0; x < Width; ++x) {
            if (x / DashLength % 2 == 0)
                image.setPixel(x, y, Grid);
        }
    }
    for (const int lon : GridLongitudes) {
        const int x = Project({65, double(lon)}).x();
        for (int y = 0; y < Height; ++y) {
            if (y / DashLength % 2 == 0)
                image.setPixel(x, y, Grid);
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

constexpr Pattern<5> Triangle = {"...#...", "..#.#..", ".#...#.", "#.....#", "#######"};
constexpr Pattern<4> Square = {"####", "#..#", "#..#", "####"};

template <std::size_t Rows>
QSize PatternSize(const Pattern<Rows> &pattern)
{
    return {int(std::strlen(pattern[0])), int(Rows)};
}

// Sets the '#' pixels of a pattern; pixels outside the image are left out.
template <std::size_t Rows>
void Stamp(QImage &image, const Pattern<Rows> &pattern, QPoint topLeft, QRgb colour)
{
    for (int row = 0; row < int(Rows); ++row) {
        for (int column = 0; pattern[row][column] != '\0'; ++column) {
            const QPoint pixel = topLeft + QPoint(column, row);
            if (pattern[row][column] == '#' && image.rect().contains(pixel))
                image.setPixel(pixel, colour);
        }
    }
}

const Glyph &GlyphOf(QChar c)
{
    const auto found = std::find_if(PixelFont.begin(), PixelFont.end(),
                                     [c](const Glyph &glyph) { return QChar(glyph.Character) == c; });
    if (found == PixelFont.end()) {
        std::fprintf(stderr, "make_chart_bitmap: the pixel font has no glyph for '%s'\n", qPrintable(QString(c)));
        std::exit(1);
    }
    return *found;
}

QSize TextSize(const QString &text)
{
    int width = 0;
    for (const QChar c : text)
        width += PatternSize(GlyphOf(c).Rows).width() + GlyphSpacing;
    return {width - GlyphSpacing, GlyphHeight};
}

void DrawText(QImage &image, const QString &text, QPoint topLeft, QRgb colour)
{
    for (const QChar c : text) {
        const Glyph &glyph = GlyphOf(c);
        Stamp(image, glyph.Rows, topLeft, colour);
        topLeft.rx() += PatternSize(glyph.Rows).width() + GlyphSpacing;
    }
}

// Where the labels go: to the right of their mark, at the first of a few
// heights where the label touches nothing drawn so far (so that no grid line,
// boundary or coastline runs through its letters), else at the first height
// where it covers no mark and no other label, else centred on its mark. Every
// candidate stays inside the image.
class LabelPlacer {
public:
    explicit LabelPlacer(const QImage &image) : m_image(image) {}

    void Occupy(const QRect &area) { m_taken.push_back(area); }

    QRect Place(QPoint left, QSize size)
    {
        const QRect centred(left - QPoint(0, size.height() / 2), size);
        for (const bool onGround : {true, false}) {
            for (const int shift : {0, -4, 4, -8, 8, -12, 12}) {
                const QRect candidate = centred.translated(0, shift);
                const QRect withGap = candidate.adjusted(-1, -1, 1, 1);
                if (m_image.rect().contains(withGap) && (onGround ? AllGround(withGap) : Untaken(withGap))) {
                    Occupy(candidate);
                    return candidate;
                }
            }
        }
        ++m_crowded;
        Occupy(centred);
        return centred;
    }

    int Crowded() const { return m_crowded; }

private:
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
    int m_crowded = 0;
};

struct MarkStyle {
    const std::vector<Mark> *Marks;
    QRgb Colour;
    bool Triangular; // else a square
};

// Every symbol first, then the labels, each drawn as soon as it is placed so
// that the next one sees it. Returns the number of labels left crowded.
int DrawMarks(QImage &image, const std::vector<MarkStyle> &styles)
{
    struct Label {
        QString Text;
        QPoint Left; // the middle of its left edge
        QRgb Colour;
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
            labels.push_back({mark.Name, QPoint(symbol.right() + 3, at.y()), style.Colour});
        }
    }
    for (const Label &label : labels)
        DrawText(image, label.Text, placer.Place(label.Left, TextSize(label.Text)).topLeft(), label.Colour);
    return placer.Crowded();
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
    DrawLines(image, *coastlines, Coastline);
    DrawGrid(image);
    DrawLines(image, Project(Boundaries), Boundary); // a boundary along a grid line shows over it
    DrawLines(image, Project(NorthernBoundaries), NorthernBoundary);
    const std::vector<Mark> fixes = OceanicFixes();
    const std::vector<Mark> points = WholeDegreePoints(fixes);
    const int crowded = DrawMarks(image, {{&fixes, Fix, true}, {&points, Fix, true}, {&Airports, Airport, false}});

    const QImage chart = image.convertToFormat(QImage::Format_RGB888);
    if (const auto stray = StrayPixel(chart)) {
        std::fprintf(stderr, "make_chart_bitmap: pixel (%d, %d) is not a chart colour\n", stray->x(), stray->y());
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    if (!chart.save(output, "PNG")) {
        std::fprintf(stderr, "make_chart_bitmap: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s: %d x %d, %zu fixes, %zu whole-degree points, %zu airports, %d crowded labels\n",
                qPrintable(output), Width, Height, fixes.size(), points.size(), Airports.size(), crowded);
    return 0;
}
