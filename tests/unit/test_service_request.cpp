/*
 * Checks how requests to the service are built: percent-encoding of text in the single-byte code
 * page, the clientservice.php query built from a logon and an optional upload, the generic script
 * URL builder, and the UFDS upload made of one record per flight. Data-driven slots pair a *_data
 * table with a body that fetches each row's columns, and each row is checked on its own. The
 * upload tests start from UploadExample or from a fresh FlightTable, so no state passes between
 * slots.
 */
#include "sample_flights.h"
#include "service_request.h"
#include "ufds.h"

#include <QtTest>
#include <memory>

namespace {

// Each expected URL is this base followed directly by the script name, so ClientServiceUrl and
// ServiceRequestUrl must append to the base as given, adding no separator of their own.
const QString kBase = QStringLiteral("http://127.0.0.1:8080/Vardel/cgi-php/");

// The example of the upload: over 5030 at 1200, F350 M82, next 5040 at 1245, then 5050, track A.
FlightRecord UploadExample()
{
    // Members not set here keep FlightRecord's defaults; the worked-example row shows Inbound
    // written as 0 and Fplan, Notes and the other unset fields as empty.
    FlightRecord flight;
    flight.Callsign = QStringLiteral("ABC1");
    flight.Wpt1 = QStringLiteral("5030");
    flight.Wpt1Z = QStringLiteral("1200");
    flight.FL = QStringLiteral("350");
    flight.Mach = QStringLiteral("82");
    flight.Wpt2 = QStringLiteral("5040");
    flight.Wpt2Z = QStringLiteral("1245");
    flight.Wpt3 = QStringLiteral("5050");
    flight.Direction = QStringLiteral("W");
    flight.Track = QStringLiteral("A");
    return flight;
}

} // namespace

class TestServiceRequest : public QObject
{
    Q_OBJECT

private slots:
    void versionText();
    void percentEncoded_data();
    void percentEncoded();
    void clientServiceUrl_data();
    void clientServiceUrl();
    void otherScripts();
    void ufdsRecord_data();
    void ufdsRecord();
    void ufdsReadsBackWhole();
    void buildUfdsTakesOwnAndAcceptedFlights();
};

void TestServiceRequest::versionText()
{
    // The same text opens every expected clientservice query as ver=1.1.309, so changing the
    // version means changing those rows too.
    QCOMPARE(ServiceVersionText(), QStringLiteral("1.1.309"));
}

void TestServiceRequest::percentEncoded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    // The unreserved characters pass through unchanged; every other byte, the blank included,
    // becomes %XX in upper-case hex.
    QTest::newRow("unreserved stay") << "AZaz09-._~" << "AZaz09-._~";
    QTest::newRow("blank") << "VARDEL NORTH" << "VARDEL%20NORTH";
    QTest::newRow("reserved and percent") << "a+b&c=d/e?f%g#h" << "a%2Bb%26c%3Dd%2Fe%3Ff%25g%23h";
    // Encoding works on code-page bytes, not UTF-8: the character is one byte, so it gives one %XX
    // group.
    QTest::newRow("guillemet is one code-page byte") << QStringLiteral("\u00AB") << "%AB";
    // The euro sign encoding to %80 shows the code page is not Latin-1, where the euro has no
    // byte.
    QTest::newRow("euro sign in the code page") << QStringLiteral("\u20AC") << "%80";
    QTest::newRow("line break and CR") << "a\r\nb" << "a%0D%0Ab";
    QTest::newRow("separators") << "A||B::C" << "A%7C%7CB%3A%3AC";
    // Empty input gives empty output, with no error.
    QTest::newRow("empty") << "" << "";
}

void TestServiceRequest::percentEncoded()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(PercentEncoded(value), encoded);
}

void TestServiceRequest::clientServiceUrl_data()
{
    QTest::addColumn<QString>("fcid");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<bool>("keepAlive");
    QTest::addColumn<QString>("ufds");
    QTest::addColumn<QString>("query");

    // As these rows expect, FacilityId joins name and track with a blank, an empty name gives an
    // empty fcid whatever the track, and an empty track gives the name alone.
    QTest::newRow("log-on, facility with track") << FacilityId("VARDEL", "NORTH") << "ann" << "" << "secret" << false
                                                 << "" << "ver=1.1.309&fcid=VARDEL%20NORTH&user=ann&auth=&pass=secret";
    // Trailing blanks are cut from fcid, user, auth and pass, while leading blanks are kept, so "
    // ann  " becomes %20%20ann.
    QTest::newRow("trailing blanks go, leading stay")
        << "SHANWICK  " << "  ann  " << " tok " << "pw  " << false << ""
        << "ver=1.1.309&fcid=SHANWICK&user=%20%20ann&auth=%20tok&pass=pw";
    QTest::newRow("empty password") << "VARDEL" << "ann" << "tok" << "" << false << ""
                                    << "ver=1.1.309&fcid=VARDEL&user=ann&auth=tok&pass=";
    // With keep-alive, ufds= is appended even when the upload is empty; without it the query has
    // no ufds parameter at all.
    QTest::newRow("keep-alive with an empty upload") << "VARDEL" << "ann" << "tok" << "pw" << true << ""
                                                     << "ver=1.1.309&fcid=VARDEL&user=ann&auth=tok&pass=pw&ufds=";
    // The upload is encoded but not trimmed: its two trailing blanks stay as %20%20 and the
    // guillemet is the single byte %AB.
    QTest::newRow("upload taken as it is") << "VARDEL" << "ann" << "tok" << "pw" << true
                                           << QStringLiteral("A||\u00AB ::  ")
                                           << "ver=1.1.309&fcid=VARDEL&user=ann&auth=tok&pass=pw&ufds=A%7C%7C%AB%20%3A%3A%20%20";
    // Only blanks are trimmed: a trailing CR stays and is encoded as %0D.
    QTest::newRow("authorisation ended by CR keeps it") << "VARDEL" << "ann" << "tok\r" << "pw" << false << ""
                                                         << "ver=1.1.309&fcid=VARDEL&user=ann&auth=tok%0D&pass=pw";
    QTest::newRow("no facility chosen") << FacilityId("", "NORTH") << "ann" << "" << "pw" << false << ""
                                        << "ver=1.1.309&fcid=&user=ann&auth=&pass=pw";
    QTest::newRow("facility without track") << FacilityId("SANTA MARIA", "") << "ann" << "" << "pw" << false << ""
                                            << "ver=1.1.309&fcid=SANTA%20MARIA&user=ann&auth=&pass=pw";
}

void TestServiceRequest::clientServiceUrl()
{
    QFETCH(QString, fcid);
    QFETCH(QString, user);
    QFETCH(QString, auth);
    QFETCH(QString, pass);
    QFETCH(bool, keepAlive);
    QFETCH(QString, ufds);
    QFETCH(QString, query);
    const ServiceLogon logon{fcid, user, auth, pass};
    // keepAlive picks the call form: with it the upload, even an empty one, is passed; without it
    // std::nullopt is passed.
    const std::optional<QString> upload = keepAlive ? std::optional<QString>(ufds) : std::nullopt;
    QCOMPARE(ClientServiceUrl(kBase, logon, upload), kBase + QStringLiteral("clientservice.php?") + query);
}

void TestServiceRequest::otherScripts()
{
    // Parameters keep the order given, are joined by "&" and have their values encoded, so "BAW 1"
    // becomes BAW%201.
    QCOMPARE(ServiceRequestUrl(kBase, QStringLiteral("search.php"), {{QStringLiteral("callsign"), "BAW 1"}}),
             kBase + QStringLiteral("search.php?callsign=BAW%201"));
    QCOMPARE(ServiceRequestUrl(kBase, QStringLiteral("handoff.php"), {{"a", "1"}, {"b", "x y"}}),
             kBase + QStringLiteral("handoff.php?a=1&b=x%20y"));
}

void TestServiceRequest::ufdsRecord_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("record");
    // A record is 16 fields joined by "||" and ended by "::"; here field 10 is Inbound (0), field
    // 11 Fplan (empty), field 12 Track (A) and field 16 Notes (empty).
    QTest::newRow("worked example") << "" << "" << "ABC1||5030||1200||350||82||5040||1245||5050||W||0||||A||||||||::";
    QTest::newRow("inbound digits") << "Inbound" << "1" << "ABC1||5030||1200||350||82||5040||1245||5050||W||1||||A||||||||::";
    // Runs of colons in a field collapse to one, so "::" can only ever be a record end: "a::b:::c"
    // becomes "a:b:c".
    QTest::newRow("double colon in a note") << "Notes" << "a::b:::c"
                                            << "ABC1||5030||1200||350||82||5040||1245||5050||W||0||||A||||||||a:b:c::";
    // A trailing colon is dropped; "see:" followed by the end "::" would otherwise give ":::",
    // which a reader splitting at "::" would cut after "see", leaving a stray ":".
    QTest::newRow("note ending in a colon") << "Notes" << "see:"
                                            << "ABC1||5030||1200||350||82||5040||1245||5050||W||0||||A||||||||see::";
    // Runs of bars collapse to one and a trailing bar goes, so "A||B|" becomes "A|B" and neither
    // "||" nor "|||" appears inside the field.
    QTest::newRow("bars in the route") << "Fplan" << "A||B|"
                                       << "ABC1||5030||1200||350||82||5040||1245||5050||W||0||A|B||A||||||||::";
    // CR and LF each become one blank, so "two\r\nlines" becomes "two  lines".
    QTest::newRow("line break in a note") << "Notes" << "two\r\nlines"
                                          << "ABC1||5030||1200||350||82||5040||1245||5050||W||0||||A||||||||two  lines::";
}

void TestServiceRequest::ufdsRecord()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, record);
    FlightRecord flight = UploadExample();
    // The field column names the member to change; for Inbound the value column is ignored and 1
    // is set.
    if (field == QLatin1String("Inbound"))
        flight.Inbound = 1;
    else if (field == QLatin1String("Notes"))
        flight.Notes = value;
    else if (field == QLatin1String("Fplan"))
        flight.Fplan = value;
    QCOMPARE(UfdsRecord(flight), record);
}

// A reader that cuts the upload at "::" and each record at "||" finds every
// flight with its 16 fields, whatever the fields hold.
void TestServiceRequest::ufdsReadsBackWhole()
{
    auto table = std::make_unique<FlightTable>();
    // Each string puts colons, bars or a line break where, left raw, they would form or touch a
    // separator.
    const QStringList nasty = {"x::", ":", "a||b", "|", "::||::", "c:", "|:|", "\r\n"};
    for (int slot = 0; slot < nasty.size(); ++slot) {
        FlightRecord &flight = (*table)[slot];
        flight = UploadExample();
        flight.Callsign = QStringLiteral("F%1").arg(slot);
        flight.Notes = nasty.at(slot);
        // Eqpt takes the list in reverse, so every record carries two such fields at different
        // places.
        flight.Eqpt = nasty.at(nasty.size() - 1 - slot);
    }
    // Splitting at "::" leaves one empty string after the last record's end, removed and checked
    // next.
    QStringList records = BuildUfds(*table).split(QStringLiteral("::"));
    QCOMPARE(records.takeLast(), QString());
    QCOMPARE(records.size(), nasty.size());
    for (int slot = 0; slot < records.size(); ++slot) {
        const QStringList fields = records.at(slot).split(QStringLiteral("||"));
        // Exactly 16 fields, with the callsign first and Track "A" at index 11, shows no separator
        // leaked from the text and no field shifted.
        QCOMPARE(fields.size(), 16);
        QCOMPARE(fields.first(), QStringLiteral("F%1").arg(slot));
        QCOMPARE(fields.at(11), QStringLiteral("A"));
    }
}

void TestServiceRequest::buildUfdsTakesOwnAndAcceptedFlights()
{
    auto table = std::make_unique<FlightTable>();
    // An empty table gives an empty upload, not even a lone "::".
    QCOMPARE(BuildUfds(*table), QString());
    (*table)[0] = SampleFlight(QStringLiteral("SENT"), HandoffSent);
    (*table)[2] = SampleFlight(QStringLiteral("ACCEPTED"), HandoffReceived);
    (*table)[5] = SampleFlight(QStringLiteral("PENDING"), HandoffPending);
    (*table)[7] = SampleFlight(QStringLiteral("OWN"), HandoffNone);
    (*table)[1000] = SampleFlight(QStringLiteral("BEYOND"), HandoffNone);
    (*table)[9].Notes = QStringLiteral("free slot with leftovers");
    // Only slots 2 (HandoffReceived) and 7 (HandoffNone) are sent, in slot order; sent and pending
    // flights are left out, slot 1000 is past the usable slots, and slot 9 holds no callsign.
    QCOMPARE(BuildUfds(*table), UfdsRecord((*table)[2]) + UfdsRecord((*table)[7]));
    // The records join with nothing between them, so the upload begins with slot 2's record.
    QVERIFY(BuildUfds(*table).startsWith(QStringLiteral("ACCEPTED||5020||")));
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestServiceRequest)
#include "test_service_request.moc"
