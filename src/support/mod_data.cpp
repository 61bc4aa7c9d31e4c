/*
 * Holds the built-in waypoint table and looks names up in it. LoadWaypoints copies each
 * NAME,lat,lon entry into the table, records each name's first index in a hash and notes the
 * longest name; until it runs, every lookup misses the table and every entry is empty.
 * LookupWaypoint tries the table first, then reads four- and five-character codes as positions.
 * Otherwise it keeps the name in a fixed set of slots so it is logged and passed to the history
 * sink only once. EntryPosition reads latitude and longitude back out of an entry.
 */
#include "mod_data.h"

#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "numeric_text.h"
#include "shown_text.h"

#include <QHash>
#include <array>

namespace {

// The built-in points of the North Atlantic, in index order. Three names occur
// twice; the first in index order wins.
constexpr std::array<const char *, WaypointCount> kWaypoints = {
    "ALMES,58.5000,-63.0000", "ATSIX,60.0000,-10.0000", "AY,51.3863,-56.0963", "BABAN,54.0000,-12.0000", "BAGIT,61.0000,-15.0000",
    "BALIX,59.0000,-10.0000", "BANCS,45.6500,-52.1033", "BEDRA,49.0000,-15.0000", "BERUS,63.0000,-63.0000", "BERUX,45.0000,-11.0000",
    "BILPO,59.0000,-63.0000", "BOBTU,44.1172,-52.8222", "BOS,42.3643,-71.0052", "BURAK,53.0000,-12.0000", "CARAC,43.0000,-60.0000",
    "CARPE,53.0833,-54.0833", "CIMAT,59.5000,-63.0000", "COLOR,46.6683,-52.5022", "COPUR,59.7003,-67.0097", "CRONO,51.3889,-52.7222",
    "CYMON,49.7167,-55.0000", "DENDU,50.5056,-52.0694", "DEVOL,53.8950,-10.4347", "DF,49.1800,-57.4572", "DINIM,51.0000,-15.0000",
    "DIXIS,45.0000,-10.0000", "DOGAL,54.0000,-15.0000", "DOLIP,52.0000,-12.0000", "DOPHN,44.5500,-55.4833", "DOTTY,50.6333,-55.5833",
    "DUMRO,60.0000,-63.0000", "ELPIN,56.0000,-12.0000", "ELSET,60.5000,-63.0000", "ERAKA,58.0000,-10.0000", "ETARI,55.5000,-15.0000",
    "ETIKI,48.0000,-8.7500", "ETSOM,57.8978,-9.5000", "FASSA,58.7003,-67.0097", "FEDDY,61.7000,-67.0000", "FLEXE,61.0000,-63.0000",
    "FOXXE,54.4864,-59.2869", "GINGA,56.9306,-9.5000", "GIPER,51.0000,-12.0000", "GOMUP,57.0000,-10.0000", "GRIBS,61.5000,-63.0000",
    "GUNSO,49.0703,-11.7442", "HECKK,52.2222,-53.3694", "HEMMI,45.0594,-55.5342", "HIDRA,44.5000,-13.0000", "HO,55.4639,-60.2139",
    "IKMAN,62.5000,-63.0000", "JAROM,44.1667,-54.8842", "JEBBY,43.0675,-57.8669", "JELCO,60.7000,-67.0000", "JFK,40.6329,-73.7714",
    "JT,48.5438,-58.7547", "KAGLY,63.5000,-63.0000", "KEF,63.9894,-22.6242", "KENKI,65.0000,-63.0000", "KENRI,59.0000,-60.8767",
    "KENUK,50.0000,-12.0000", "KOBEV,49.6722,-51.4667", "KORIB,54.2556,-13.0000", "LAKES,57.9858,-63.2667", "LAPEX,47.0000,-8.0000",
    "LIMRI,52.0000,-15.0000", "LOACH,55.5167,-57.0156", "LOGSU,48.7833,-51.0000", "LOMTA,57.2033,-62.6200", "LON,51.4686,-.4514",
    "LOPVI,59.2667,-64.2500", "MALOT,53.0000,-15.0000", "MASIT,54.3333,-12.0000", "MIBNO,65.5833,-62.5333", "MIMKU,56.0000,-10.0000",
    "MOATT,58.0250,-59.9283", "MORAG,55.8561,-9.5000", "MUDOS,43.5000,-13.0000", "MUSVA,64.0000,-63.0000", "MY,62.1068,-7.5877",
    "NALDI,64.5000,-63.0000", "NIBOG,55.0000,-10.0000", "NOVEP,47.8361,-51.0000", "NURSI,54.9703,-9.5000", "ODLUM,55.0000,-12.0000",
    "OMOKO,48.8425,-12.0000", "OYSTR,53.8750,-54.9722", "OZN,60.0572,-43.1597", "PASAS,45.0000,-13.0000", "PEPKI,59.7333,-61.6167",
    "PIK,55.5062,-4.5773", "PIKIL,56.0000,-15.0000", "PIKIL,56.0000,-15.0000", "PORGY,56.3167,-58.0822", "PRAWN,57.2056,-59.1889",
    "QX,48.9650,-54.6683", "RAFIN,44.8833,-51.8050", "RASIX,43.0000,-13.0000", "RATSU,61.0000,-10.0000", "REDBY,52.2492,-56.6014",
    "REGHI,48.0000,-8.0000", "RESNO,55.0000,-15.0000", "RIBNO,60.0833,-65.1667", "RIVAK,46.0000,-8.0000", "RODBO,60.0833,-65.1667",
    "RONPO,46.8833,-51.0000", "SCROD,54.6167,-55.8667", "SEPAL,47.0000,-8.7500", "SHA,52.7175,-8.8836", "SIVIR,46.0000,-8.7500",
    "SOMAX,50.0000,-15.0000", "STEAM,52.9983,-57.3417", "SUNOT,57.0000,-15.0000", "SUNOT,57.0000,-15.0000", "TADEX,54.8564,-8.2333",
    "TANTI,62.0000,-63.0000", "TAPLU,60.0000,-61.9017", "TEFFO,62.8000,-67.0000", "TULTA,48.5839,-8.0000", "UHA,61.0427,-69.6273",
    "URTAK,45.8417,-51.0000", "VALIE,53.6250,-58.1389", "VENER,54.5000,-15.0000", "VIBDI,58.8833,-60.7500", "VIMLA,61.0000,-63.0000",
    "VIXUN,48.1383,-53.6133", "VODOR,44.9389,-51.0000", "VP,58.0562,-68.4863", "YAY,51.3939,-56.0839", "YDF,49.2325,-57.2133",
    "YDP,56.5333,-61.6917", "YFB,63.7417,-68.4733", "YFY,63.7333,-68.5480", "YJI,67.5620,-64.0175", "YJT,48.5825,-58.6692",
    "YQX,48.9000,-54.5350", "YR,53.3378,-60.3658", "YT,47.6700,-52.8083", "YVP,58.0961,-68.4272", "YXP,66.1438,-65.7062",
    "YYR,53.3197,-60.2947", "YYT,47.4850,-52.8517", "NETKI,55,-14", "BEXET,54,-14", "GISTI,53,-14",
    "XETBO,52,-14", "ELSOX,51,-14", "SOORY,38.5,-60.267", "ATSUR,50,-14", "BALOO,34.41,-62.14",
    "LAZEY,33.59,-61.49", "NERTU,49,-14", "UPGAS,51.4,-3.83", "MERLY,51.33,-5", "LESLU,50.42,-8",
    "MALBY,51.59,-2.04", "SM15W,50.683,-15.000", "SM20W,50.833,-20.000", "SM30W,50.500,-30.000", "SM40W,49.267,-40.000",
    "SM50W,47.050,-50.000", "SM53W,46.167,-53.000", "SM60W,44.233,-60.000", "SM65W,42.767,-65.000", "SM67W,42.000,-67.000",
    "SN67W,40.417,-67.000", "SN65W,41.667,-65.000", "SN60W,43.117,-60.000", "SN52W,45.167,-52.500", "SN50W,45.900,-50.000",
    "SN40W,48.167,-40.000", "SN30W,49.433,-30.000", "SN20W,49.817,-20.000", "SN15W,49.683,-15.000", "SO15W,48.667,-15.000",
    "SO20W,48.800,-20.000", "SO30W,48.367,-30.000", "SO40W,47.067,-40.000", "SO50W,44.750,-50.000", "SO52W,44.167,-52.000",
    "SO60W,42.000,-60.000", "SOCA,48.983,-14.717", "SP20W,46.817,-20.000", "SP45N,45.000,-23.883", "SP30W,41.600,-30.000",
    "SP40W,34.367,-40.000", "DOVEY,41.12,-67.000", "JOBOC,40.12,-67.000", "NUMBR,32.67,-61.192", "SLATN,39.12,-67.000",
    "WINGZ,31.64,-61.29", "BILTO,56.5,-15", "SOVED,56,-14", "AGORI,57,-13", "ELFIN,37.86,-97.12",
    "KESIX,56.95,-14", "MIBNO,60.57,-62.52",
};

// The array has one element more than the table fills, and that last element stays empty.
std::array<QString, WaypointCount + 1> g_waypoints;
// Name to the first index that holds it: lookups run for every flight every second.
QHash<QString, int> g_waypointIndex;
// Names already reported, filled from the front, where an empty element is a free slot. The loops
// stop below UnidWaypointSlots, so the last element is never used.
std::array<QString, UnidWaypointSlots + 1> g_unidWaypoints;
// Set by LoadWaypoints and only ever raised. While it is 0, LookupWaypoint skips the hash for any
// non-empty name.
qsizetype g_longestTableName = 0;
HistorySink g_historySink;

} // namespace

void SetHistorySink(HistorySink sink)
{
    g_historySink = std::move(sink);
}

void LoadWaypoints()
{
    // Clearing first lets a later call rebuild the index from the table without stale names.
    g_waypointIndex.clear();
    for (int i = 0; i < WaypointCount; ++i) {
        g_waypoints[i] = QString::fromLatin1(kWaypoints[i]);
        const QString name = GetField(g_waypoints[i], 1, QStringLiteral(","));
        if (!g_waypointIndex.contains(name)) // the first index wins
            g_waypointIndex.insert(name, i);
        g_longestTableName = std::max(g_longestTableName, name.size());
    }
}

void ResetUnidWaypoints()
{
    g_unidWaypoints.fill(QString());
}

QString LookupWaypoint(QStringView name)
{
    // No table name is longer than this, so a longer name is never copied to look it up.
    if (name.size() <= g_longestTableName) {
        const auto found = g_waypointIndex.constFind(name.toString());
        if (found != g_waypointIndex.constEnd())
            return g_waypoints[found.value()];
    }
    // A four-character code, or a five-character code holding a slash, is read as a position: the
    // first two characters give the latitude, and the last two give the longitude with a minus
    // sign. For example, 5530 gives 5530,55,-30.
    if ((name.size() == 5 && name.contains(QLatin1Char('/'))) || name.size() == 4)
        return name.toString() + QLatin1Char(',') + name.first(2).toString() + QStringLiteral(",-") +
               name.last(2).toString();
    // The name is cut as the slots hold it, so two names longer than 64 characters that share
    // their first 63 count as one.
    const QString reported = CutText(name, MaxShownNameCharacters);
    // A name already in a slot was reported before, so nothing more is done.
    for (int i = 0; i < UnidWaypointSlots; ++i) {
        if (g_unidWaypoints[i] == reported)
            return {};
    }
    // The first free slot takes the name. It is then logged, and passed to the sink when one is
    // set, with control characters shown as "?".
    for (int i = 0; i < UnidWaypointSlots; ++i) {
        if (!g_unidWaypoints[i].isEmpty())
            continue;
        g_unidWaypoints[i] = reported;
        const QString shown = ShownName(name);
        WriteLog(QStringLiteral("Unidentified Waypoint: ") + shown);
        if (g_historySink)
            g_historySink(ZuluStamp() + QStringLiteral(" UNID WPT ") + shown);
        return {};
    }
    // Once every slot is full, new names are neither kept nor reported.
    return {};
}

QString WaypointAt(int index)
{
    // The index must lie within the array; index WaypointCount gives the spare empty entry.
    return g_waypoints[index];
}

WaypointPosition EntryPosition(const QString &entry)
{
    const QString comma = QStringLiteral(",");
    // A missing or non-numeric field reads as 0, since GetField then gives empty and NumericValue
    // reads that as 0.
    return {NumericValue(GetField(entry, 2, comma)), NumericValue(GetField(entry, 3, comma))};
}
