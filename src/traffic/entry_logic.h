#pragma once
#include "flight_table.h"
#include "random_source.h"

#include <QDateTime>
#include <QString>
#include <array>

// The entry panel's logic without widgets: new clearances, position reports,
// the estimate for the next point, the history lines and the practice flight.

// The texts of the entry panel's boxes and the state of its check box and options.
struct EntryBoxes {
    QString Flightnum;
    QString WPT1;
    QString WPT1Z;
    QString FL;
    QString Mach;
    QString WPT2;
    QString WPT2Z;
    QString WPT3;
    QString OrigDest;
    QString EQPT;
    QString SELCAL;
    QString Track;
    QString Fplan;
    QString Notes;
    bool Inbound = false;
    bool West = false;
    bool East = false;
};

// A flight time of a whole day or more gives no estimate: "hhnn" cannot say
// which day, and only an absurd speed (a Mach typed as ".82") gets there.
constexpr double MaxFlightMinutes = 24 * 60;

// "hhnn" over P2 for a flight over P1 at T, or empty when an input is missing,
// a point does not resolve, or the speed is 0, infinite or too small.
// Whole amounts are rounded with halves away from zero.
QString NextPointEstimate(const QString &T, const QString &P1, const QString &P2, const QString &FL, const QString &Mach);

// The Mach box after a "T<knots>" entry at the stored level: the Mach number
// in hundredths for that true airspeed, or the text unchanged.
QString ConvertMachEntry(const QString &machText, const QString &storedFL);

// The callsign a new clearance stores for the text typed, and compares with
// the callsigns held: upper case, held as every writer of the table holds it.
QString EnteredCallsign(const QString &typed);

// OK of a new clearance once the window has checked the callsign and found the
// slot: stores the boxes, each held as every writer of the table holds it (the
// converted Mach is written back into boxes.Mach), and the estimate when none
// was typed. The handoff and position fields stay.
void StoreNewClearance(FlightRecord &slot, EntryBoxes &boxes);

// The NEW/ history line, en-route or inbound form.
QString NewClearanceLine(const FlightRecord &flight, const QString &zuluStamp);

// A position report into an open flight: the point, time, level and Mach boxes
// change their fields only when not empty ("/" empties), the others always;
// every field written is held as every writer of the table holds it.
void ApplyPositionReport(FlightRecord &slot, const EntryBoxes &boxes);

// The OPR/ history line; the callsign and the fields a received flight may
// carry long are shown as names.
QString PositionReportLine(const FlightRecord &flight, const QString &zuluStamp);

// The DEL/ history line, the callsign shown as a name.
QString DeletionLine(const QString &callsign, const QString &zuluStamp);

// Fields 1 to 16 of the transfer order and HandoffPeer, each followed by "||".
QString HandoffRecord(const FlightRecord &flight);

// The practice flight: twelve airline prefixes and ten tracks, 0 to 4 westbound.
// Words 3 to 6 of every track line must stay resolvable by LookupWaypoint.
constexpr const char *SimAirlinePrefixes = "DAL COA VIR DLH AAL AWE UAL FDX BAW UPS ACA KLM";
constexpr int SimTrackCount = 10;
constexpr int SimWestboundTracks = 5;
constexpr std::array<const char *, SimTrackCount> SimTrackLines = {
    "A ERAKA 6020 6130 6140 6050 MOATT LOMTA",
    "B GOMUP 5920 6030 6040 5850 PORGY HO",
    "C SUNOT 5820 5930 5940 5750 LOACH FOXXE",
    "D PIKIL 5720 5830 5840 5650 SCROD VALIE",
    "E RESNO 5620 5730 5740 5550 OYSTR STEAM",
    "V CYMON DENDU 5150 5340 5530 5520 RESNO NETKI",
    "W YQX KOBEV 5050 5240 5430 5420 DOGAL BEXET",
    "X VIXUN LOGSU 4950 5140 5330 5320 MALOT GISTI",
    "Y YYT NOVEP 4850 5040 5230 5220 LIMRI XETBO",
    "Z COLOR RONPO 4750 4940 5130 5120 DINIM ELSOX",
};

// The boxes that SIM fills after NEW has emptied the panel; East is !West.
struct SimEntry {
    QString Flightnum;
    QString Fplan;
    QString Mach;
    QString FL;
    QString WPT1;
    QString WPT1Z;
    QString WPT2;
    QString WPT2Z;
    QString WPT3;
    QString Track;
    bool West = false;
};

// Six draws in this order: airline, flight number, track, first point, Mach, level.
SimEntry RandomTestFlight(const RandomSource &random, const QDateTime &utcNow);
