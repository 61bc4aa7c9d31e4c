#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>

// Log writer, field splitter and great-circle navigation arithmetic.
// Angles in degrees (north and east positive), distances in nautical miles.

namespace dme {
constexpr double Pi = 3.14159265358979;
constexpr double HalfPi = 1.5707963267949;
constexpr double TwoPi = 6.28318530717958;
constexpr double NmPerPi = 10800.0;
constexpr double ArcCosBelowMinusOne = 3.1415;
} // namespace dme

// Appends text and CR LF to quor.log in the working directory, in
// Windows-1252. A log that cannot be written is passed over: the console goes on.
void WriteLog(const QString &text);
// Several lines, in order, with one opening of the log.
void WriteLog(const QStringList &lines);

// The n-th non-empty field of text cut at delimiter, counted from 1; for n one
// past the last non-empty field, the raw piece at that position; else empty.
// A text of more than 32767 non-empty fields gives empty for every n.
QString GetField(const QString &text, int16_t n, const QString &delimiter);

// GetField's fields 1 to count of one text, read in one pass that copies
// nothing and only counts the fields past the last one asked for. The views
// point into the text, which must outlive them.
class LeadingFields
{
public:
    LeadingFields(QStringView text, int count, QStringView delimiter);
    // What GetField gives for n; empty for n outside 1 to count.
    QStringView Field(int n) const;

private:
    static constexpr int Inline = 20;
    QVarLengthArray<QStringView, Inline> m_fields; // the first non-empty pieces
    QVarLengthArray<QStringView, Inline> m_pieces; // the first pieces, empty ones too
    qsizetype m_fieldCount = 0;                    // every non-empty piece, counted up to one past the limit
};

double DegToRad(double x);
double ArcSin(double x);
double ArcCos(double x);
double FMod(double y, double x);
double SquareRoot(double x);
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);
double TrueCourse(double lat1, double lon1, double lat2, double lon2);
double DestinationLat(double lat1, double lon1, double dist, double crs);
double DestinationLon(double lat1, double lon1, double dist, double crs);
