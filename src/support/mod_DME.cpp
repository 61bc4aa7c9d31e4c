/*
 * Appends lines to the log and cuts delimited text into fields, then does great-circle navigation
 * on a sphere where Pi radians of arc are 10800 nautical miles. WriteLog turns every line into
 * code-page bytes and appends them all in one call. GetField builds a LeadingFields asked for
 * fields up to n and reads field n from it. The navigation functions rest on DegToRad, ArcSin,
 * ArcCos and FMod. TrueCourse calls GreatCircleDistance first, and DestinationLon repeats
 * DestinationLat's latitude step because it needs the new latitude.
 */
#include "mod_DME.h"

#include "codepage.h"
#include "file_access.h"

#include <QStringList>
#include <climits>
#include <cmath>

using namespace dme;

void WriteLog(const QString &text)
{
    WriteLog(QStringList{text});
}

// A log that cannot be written (a FIFO or a device at its name, a full disk)
// loses the lines; its callers carry on as if written.
void WriteLog(const QStringList &lines)
{
    // The whole batch is built before AppendToFile is called once, and the outcome of that call is
    // dropped.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += ToCodePage(line) + QByteArrayLiteral("\r\n");
    AppendToFile(QStringLiteral("quor.log"), bytes);
}

namespace {

// GetField gives nothing at all for a text of more fields than this.
constexpr qsizetype MostFieldsRead = 32767;

} // namespace

QString GetField(const QString &text, int16_t n, const QString &delimiter)
{
    // count is n, so pieces past field n are only counted, not kept. An n below 1 gives empty
    // because the constructor then keeps nothing.
    return LeadingFields(text, n, delimiter).Field(n).toString();
}

LeadingFields::LeadingFields(QStringView text, int count, QStringView delimiter)
{
    // With an empty text or delimiter, or a count below 1, nothing is kept and the count stays 0,
    // so Field gives empty for every n.
    if (text.isEmpty() || delimiter.isEmpty() || count < 1)
        return;
    qsizetype start = 0;
    // The loop ends at the last piece, or once the count passes MostFieldsRead, which Field then
    // reads as too many fields.
    while (m_fieldCount <= MostFieldsRead) {
        const qsizetype end = text.indexOf(delimiter, start);
        // Without a further delimiter, the rest of the text is the last piece.
        const QStringView piece = text.sliced(start, (end < 0 ? text.size() : end) - start);
        if (m_pieces.size() < count)
            m_pieces.append(piece);
        if (!piece.isEmpty()) {
            if (m_fields.size() < count)
                m_fields.append(piece);
            ++m_fieldCount;
        }
        if (end < 0)
            break;
        // The next piece starts after the whole delimiter, so a delimiter of several characters is
        // skipped in one step.
        start = end + delimiter.size();
    }
}

QStringView LeadingFields::Field(int n) const
{
    if (m_fieldCount > MostFieldsRead || n < 1)
        return {};
    if (n <= m_fields.size())
        return m_fields[n - 1];
    // For "A,,B" cut at ",", the pieces are A, empty and B, and the fields are A and B, so the
    // count is 2. Field(2) gives B, and Field(3) is one past the count, so it gives the third raw
    // piece, B again.
    if (n == m_fieldCount + 1 && n <= m_pieces.size())
        return m_pieces[n - 1];
    return {};
}

double DegToRad(double x)
{
    return (Pi / 180.0) * x;
}

double ArcSin(double x)
{
    // At ±1 the tangent form below would divide by zero, so the quarter turn with x's sign is
    // returned. Outside [-1, 1] the square root of a negative makes the result NaN.
    if (x == 1.0 || x == -1.0)
        return x * HalfPi;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcCos(double x)
{
    // Values past ±1, as rounding in the cosine formulas can give, are clamped: above 1 gives 0,
    // and below -1 gives ArcCosBelowMinusOne rather than Pi.
    if (x > 1.0)
        return 0.0;
    if (x < -1.0)
        return ArcCosBelowMinusOne;
    if (x == 1.0)
        return 0.0;
    if (x == -1.0)
        return Pi;
    // Inside (-1, 1) the arc cosine is a quarter turn less the arc sine, written as an arctangent.
    // For example, x = 0.5 gives HalfPi - atan(0.577), about 1.047, which is 60 degrees.
    return HalfPi - std::atan(x / std::sqrt(1.0 - x * x));
}

double FMod(double y, double x)
{
    // The floor makes the result take x's sign: FMod(-1, TwoPi) is TwoPi - 1, where std::fmod
    // gives -1.
    const double quotient = std::floor(y / x);
    if (!(quotient >= INT32_MIN && quotient <= INT32_MAX))
        return std::fmod(y, x); // beyond the whole-number range no caller goes
    return y - static_cast<int32_t>(quotient) * x;
}

double SquareRoot(double x)
{
    // Taken as exp(log(x)/2): 0 gives exp(-inf), which is 0, and a negative x gives NaN.
    return std::exp(std::log(x) / 2.0);
}

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = DegToRad(lat1);
    const double lambda1 = DegToRad(lon1);
    const double phi2 = DegToRad(lat2);
    const double lambda2 = DegToRad(lon2);
    // The spherical law of cosines gives the cosine of the central angle. Its angle in radians
    // times 10800/Pi is nautical miles, so a quarter turn is 5400 nm.
    const double c = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(lambda1 - lambda2);
    const double result = ArcCos(c) * (NmPerPi / Pi);
    // A NaN, as a NaN coordinate gives, reads as no distance.
    return std::isnan(result) ? 0.0 : result;
}

double TrueCourse(double lat1, double lon1, double lat2, double lon2)
{
    const double d = GreatCircleDistance(lat1, lon1, lat2, lon2);
    // Coincident points have no course, and -1 marks that: every real course here lies from 0 to
    // 360.
    if (d == 0.0)
        return -1.0;
    const double phi1 = lat1 * Pi / 180.0;
    const double phi2 = lat2 * Pi / 180.0;
    // Longitudes are negated so that west is positive. A negative sin(lambda2 - lambda1) then
    // means the destination lies east, and the course is c itself; otherwise it is 360 minus c.
    const double lambda1 = -lon1 * Pi / 180.0;
    const double lambda2 = -lon2 * Pi / 180.0;
    // The distance is turned back into the central angle in radians.
    const double delta = d * Pi / NmPerPi;
    const double c = ArcCos((std::sin(phi2) - std::sin(phi1) * std::cos(delta)) / (std::cos(phi1) * std::sin(delta)));
    const double course = std::sin(lambda2 - lambda1) < 0.0 ? c : TwoPi - c;
    return course * 180.0 / Pi;
}

double DestinationLat(double lat1, double /*lon1*/, double dist, double crs)
{
    const double delta = dist * Pi / NmPerPi;
    const double phi1 = DegToRad(lat1);
    const double theta = DegToRad(crs);
    const double phi2 = ArcSin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    return phi2 * 180.0 / Pi;
}

double DestinationLon(double lat1, double lon1, double dist, double crs)
{
    const double delta = dist * Pi / NmPerPi;
    const double phi1 = DegToRad(lat1);
    const double theta = DegToRad(crs);
    const double lambda1 = -lon1 * Pi / 180.0;
    const double phi2 = ArcSin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    // The change in longitude comes from the sine rule with the new latitude. With longitudes
    // negated, subtracting it moves east for courses between 0 and 180.
    const double deltaLambda = ArcSin(std::sin(theta) * std::sin(delta) / std::cos(phi2));
    // FMod brings the longitude back into [-Pi, Pi). For example, lon1 179 with a 2-degree change
    // east gives -181 + 180 = -1, FMod gives 359, less 180 is 179, and negated this is -179, that
    // is 179 W.
    const double lambda2 = FMod(lambda1 - deltaLambda + Pi, TwoPi) - Pi;
    return -lambda2 * 180.0 / Pi;
}
