/*
 * Checks the great-circle helpers: distance and initial true course between two points, the point
 * reached from a start along a course, and the angle helpers they use. Distances are in nautical
 * miles on a sphere where one degree of arc is 60 NM, and courses are in degrees. Rows give ranges
 * or tolerances because the results are floating point.
 */
#include "mod_DME.h"

#include <QtTest>
#include <cmath>

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void distance_data();
    void distance();
    void distanceOfPointWithItselfIsNearZero();
    void course_data();
    void course();
    void destination_data();
    void destination();
    void angleFunctions_data();
    void angleFunctions();
};

void TestNavigation::distance_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // The great circle of 385.385 NM is shorter than the 600 × cos 50° ≈ 385.67 NM along the
    // parallel.
    QTest::newRow("50N along the parallel") << 50.0 << -20.0 << 50.0 << -30.0 << 385.385 << 1e-3;
    // Ten degrees along a meridian is exactly 10 × 60 = 600 NM, so this row can use a far tighter
    // tolerance.
    QTest::newRow("ten degrees of meridian") << 50.0 << -20.0 << 60.0 << -20.0 << 600.0 << 1e-9;
}

void TestNavigation::distance()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    QVERIFY2(std::abs(GreatCircleDistance(lat1, lon1, lat2, lon2) - expected) < tolerance,
             qPrintable(QString::number(GreatCircleDistance(lat1, lon1, lat2, lon2), 'f', 12)));
}

void TestNavigation::distanceOfPointWithItselfIsNearZero()
{
    // Checks 261 latitudes from 40.0 to 66.0 degrees. The d >= 0 test also fails on NaN, which
    // rounding near acos(1) could produce.
    for (int tenths = 400; tenths <= 660; ++tenths) {
        const double lat = tenths / 10.0;
        const double d = GreatCircleDistance(lat, -30.0, lat, -30.0);
        QVERIFY2(d >= 0.0 && d < 0.0001, qPrintable(QStringLiteral("lat %1 gives %2").arg(lat).arg(d)));
    }
}

void TestNavigation::course_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // The great circle west from 50N starts north of due west at about 273.834. Going east gives
    // its mirror 86.166, and the two add up to 360.
    QTest::newRow("west along 50N") << 50.0 << -20.0 << 50.0 << -30.0 << 273.833 << 273.835;
    QTest::newRow("east along 50N") << 50.0 << -30.0 << 50.0 << -20.0 << 86.165 << 86.167;
    // Due north is reported as 360 or just below it, never as 0.
    QTest::newRow("due north, at or just below 360") << 50.0 << -20.0 << 60.0 << -20.0 << 359.99 << 360.0;
    QTest::newRow("due south, about 180") << 60.0 << -20.0 << 50.0 << -20.0 << 179.99 << 180.01;
    QTest::newRow("58N 10W to 60N 20W") << 58.0 << -10.0 << 60.0 << -20.0 << 295.45 << 295.47;
    // Coincident points have no course, and the result must be exactly -1.
    QTest::newRow("coincident points") << 55.0 << -15.0 << 55.0 << -15.0 << -1.0 << -1.0;
}

void TestNavigation::course()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, low);
    QFETCH(double, high);
    const double c = TrueCourse(lat1, lon1, lat2, lon2);
    QVERIFY2(c >= low && c <= high, qPrintable(QString::number(c, 'f', 9)));
}

void TestNavigation::destination_data()
{
    QTest::addColumn<double>("dist");
    QTest::addColumn<double>("crs");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    // Setting out due west from 50N, the great circle drifts south, ending near 48.97N.
    QTest::newRow("600 NM west") << 600.0 << 270.0 << 48.97354 << -35.33981;
    QTest::newRow("600 NM east") << 600.0 << 90.0 << 48.97354 << -4.66019;
    // A negative distance moves backwards along the course, so going back on 090 moves west.
    QTest::newRow("100 NM backwards on 090") << -100.0 << 90.0 << 49.9711 << -22.5918;
    QTest::newRow("no distance") << 0.0 << 123.0 << 50.0 << -20.0;
}

void TestNavigation::destination()
{
    QFETCH(double, dist);
    QFETCH(double, crs);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QVERIFY(std::abs(DestinationLat(50.0, -20.0, dist, crs) - lat) < 1e-4);
    QVERIFY(std::abs(DestinationLon(50.0, -20.0, dist, crs) - lon) < 1e-4);
    // The latitude reached does not depend on the start longitude.
    QCOMPARE(DestinationLat(50.0, 99.0, dist, crs), DestinationLat(50.0, -20.0, dist, crs));
}

void TestNavigation::angleFunctions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("ArcCos 1") << ArcCos(1.0) << 0.0;
    QTest::newRow("ArcCos -1") << ArcCos(-1.0) << 3.14159265358979;
    // An input rounded just past 1 is held to 1, so ArcCos gives 0 instead of NaN.
    QTest::newRow("ArcCos just above 1") << ArcCos(1.0000000000000002) << 0.0;
    QTest::newRow("ArcCos below -1") << ArcCos(-1.5) << 3.1415;
    QTest::newRow("ArcCos 0") << ArcCos(0.0) << 1.5707963267949;
    QTest::newRow("ArcSin 1") << ArcSin(1.0) << 1.5707963267949;
    QTest::newRow("ArcSin -1") << ArcSin(-1.0) << -1.5707963267949;
    // The result is kept in [0, 2π): -1 maps to 2π - 1 ≈ 5.28319, where std::fmod would give -1.
    // For 7 the result is 7 - 2π ≈ 0.71681.
    QTest::newRow("FMod -1") << FMod(-1.0, dme::TwoPi) << 5.28318530717958;
    QTest::newRow("FMod 7") << FMod(7.0, dme::TwoPi) << 0.71681469282042;
    QTest::newRow("SquareRoot 4") << SquareRoot(4.0) << 2.0;
    QTest::newRow("DegToRad 180") << DegToRad(180.0) << 3.14159265358979;
}

void TestNavigation::angleFunctions()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    // Values are computed in the data table, and the expected constants are given to about 14
    // digits, so 1e-12 leaves room for their rounding.
    QVERIFY2(std::abs(value - expected) < 1e-12, qPrintable(QString::number(value, 'g', 17)));
}

QTEST_APPLESS_MAIN(TestNavigation)
#include "test_navigation.moc"
