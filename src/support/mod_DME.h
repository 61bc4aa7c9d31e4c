#pragma once
#include <QString>
#include <QStringList>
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
QString GetField(const QString &text, int16_t n, const QString &delimiter);

double DegToRad(double x);
double ArcSin(double x);
double ArcCos(double x);
double FMod(double y, double x);
double SquareRoot(double x);
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);
double TrueCourse(double lat1, double lon1, double lat2, double lon2);
double DestinationLat(double lat1, double lon1, double dist, double crs);
double DestinationLon(double lat1, double lon1, double dist, double crs);
