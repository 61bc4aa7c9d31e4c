/*
 * Tests the network panel of the main form: the log-on request, the status that the server timer
 * shows, keep-alive requests, and how replies are read, including late, oversized or malformed
 * ones and the one-hour connection limit. The form's timers are stopped, so each test calls
 * TimerServer_Timer itself and moves a ManualClock. Requests are taken from the adlPingServer
 * download control with TakeRequest and answered by passing a record to adlPingServer_Finished;
 * only the last test lets a real exchange with the local test server run. A saved request URL lets
 * a test deliver an answer late, after a disconnect or after a new log-on.
 */
#include "network_test_support.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"
#include "support/test_http_server.h"
#include "entry_logic.h"
#include "handoff.h"
#include "ufds.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {

// 1200 UTC on the local clock of five hours west.
QDateTime Local(const QTime &time)
{
    // The date is fixed; each caller chooses only the time of day.
    return PlainDateTime(QDate(2026, 12, 14), time);
}

// The space and the U+00AB check encoding: keepAliveEvery62ndTick expects "s3cret%20pw%AB", with «
// sent as its single Latin-1 byte rather than as UTF-8.
const QString kPassword = QStringLiteral("s3cret pw\u00AB");

QStringList ClientServiceTargets(const TestHttpServer &server)
{
    // Only requests to the client service that carry a query count; the '?' at the end of the
    // prefix leaves out any other path.
    QStringList targets;
    for (const QString &target : server.requestTargets()) {
        if (target.startsWith(QStringLiteral("/Vardel/cgi-php/clientservice.php?")))
            targets.append(target);
    }
    return targets;
}

} // namespace

// Each slot runs as a Qt Test case between init and cleanup; every _data slot supplies the rows
// for the slot of the same name.
class TestNetworkPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void netButtonShowsAndHidesThePanel();
    void logOnRequest_data();
    void logOnRequest();
    void tickShowsTheLink();
    void disconnectSendsNothing();
    void keepAliveEvery62ndTick();
    void keepAliveUploadsOwnAndAcceptedFlights();
    void replies_data();
    void replies();
    void oneHourLimit_data();
    void oneHourLimit();
    void replyAfterDisconnectOnlyHandsOver();
    void logOnAnsweredAfterDisconnectStaysOff();
    void hugeAndMalformedReplies_data();
    void hugeAndMalformedReplies();
    void passwordNeverShownOrLogged();

private:
    std::unique_ptr<Form1> MakeForm();
    // Connect pressed with the first facility and track, then the reply given to the log-on.
    QString LogOn(Form1 &form, const QByteArray &reply = "AUTH||T1\nLIST||VARDEL NORTH||SHANWICK||\n");

    // The fixtures are optional so that init and cleanup can build and drop them for each test in
    // a set order.
    std::optional<ManualClock> m_clock;
    std::optional<WorkingFolder> m_folder;
    std::optional<TestHttpServer> m_server;
    // Points the service address at the test server's cgi-php path for the length of the test;
    // cleanup drops it before the server it names.
    std::optional<ServiceUrlSetting> m_serviceUrl;
    ScriptedDialogs m_dialogs;
};

void TestNetworkPanel::init()
{
    // The clock starts at 07:00:00 local; the tick timings in keepAliveEvery62ndTick and
    // oneHourLimit count from here.
    m_clock.emplace(Local(QTime(7, 0, 0)));
    // The working folder reads time through the manual clock, so Advance moves the time it sees
    // too.
    m_folder.emplace(m_clock->Reader(), FiveHoursWest);
    m_server.emplace();
    m_serviceUrl.emplace(m_server->url(QStringLiteral("/Vardel/cgi-php/")));
    m_dialogs = ScriptedDialogs();
}

void TestNetworkPanel::cleanup()
{
    // Released in the reverse of the order in which init built them.
    m_serviceUrl.reset();
    m_server.reset();
    m_folder.reset();
    m_clock.reset();
}

std::unique_ptr<Form1> TestNetworkPanel::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    // With the timers stopped, TimerServer_Timer runs only when a test calls it, so tick counts
    // are exact.
    StopTimers(*form);
    form->txtNetworkName->setText(QStringLiteral("ann"));
    form->txtNetworkPassword->setText(kPassword);
    return form;
}

QString TestNetworkPanel::LogOn(Form1 &form, const QByteArray &reply)
{
    form.cmdNetworkConnect_Click();
    // The log-on request is taken off adlPingServer and answered at once; its URL is returned so
    // that a caller can answer it again later.
    const QString url = TakeRequest(form.adlPingServer);
    form.adlPingServer_Finished(CompleteRead(url, reply));
    return url;
}

void TestNetworkPanel::netButtonShowsAndHidesThePanel()
{
    const auto form = MakeForm();
    QVERIFY(form->frameNetwork->isHidden());
    form->cmdNetwork->click();
    QVERIFY(!form->frameNetwork->isHidden());
    form->cmdNetwork->click();
    QVERIFY(form->frameNetwork->isHidden());
}

void TestNetworkPanel::logOnRequest_data()
{
    QTest::addColumn<int>("facility");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("facilityId");
    QTest::addColumn<QString>("query");
    // Spaces in the facility id are percent-encoded, auth is empty before any log-on, and the
    // password goes in as typed.
    QTest::newRow("first items") << 0 << 0 << "ann" << "pw" << "VARDEL NORTH"
                                 << "ver=1.1.309&fcid=VARDEL%20NORTH&user=ann&auth=&pass=pw";
    // With no track row chosen, the id still follows the facility row.
    QTest::newRow("no track chosen") << 2 << -1 << "ann" << "pw" << "SANTA MARIA"
                                     << "ver=1.1.309&fcid=SANTA%20MARIA&user=ann&auth=&pass=pw";
    // With no facility row chosen, an empty fcid is still sent.
    QTest::newRow("no facility chosen") << -1 << 3 << "ann" << "pw" << "" << "ver=1.1.309&fcid=&user=ann&auth=&pass=pw";
    // The leading blanks of the name are kept and encoded while the trailing ones are dropped, and
    // an empty password sends an empty pass field.
    QTest::newRow("blanks around the name") << 1 << 2 << "  ann  " << "" << "SHANWICK TRACK A"
                                            << "ver=1.1.309&fcid=SHANWICK%20TRACK%20A&user=%20%20ann&auth=&pass=";
}

void TestNetworkPanel::logOnRequest()
{
    QFETCH(int, facility);
    QFETCH(int, track);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, facilityId);
    QFETCH(QString, query);
    const auto form = MakeForm();
    form->listNetworkFacility->setCurrentRow(facility);
    form->listNetworkTrack->setCurrentRow(track);
    form->txtNetworkName->setText(name);
    form->txtNetworkPassword->setText(password);

    form->cmdNetworkConnect->click();
    QCOMPARE(form->adlPingServer->CurrentDownloads(),
             QStringList{m_server->url(QStringLiteral("/Vardel/cgi-php/clientservice.php?") + query)});
    QCOMPARE(form->MyFacilityId, facilityId);
    QCOMPARE(form->lblNetworkFACID->text(), facilityId);
    // ConnectTime is stamped from the clock at the click, before any answer arrives.
    QCOMPARE(form->ConnectTime, m_clock->Now());
    // While the answer is awaited, the inputs that define the log-on are locked, the auth box is
    // open and Connected stays false.
    QCOMPARE(form->shpNetworkStatus->FillColor(), BgrColor(0x00FFFF));
    QVERIFY(!form->cmdNetworkConnect->isEnabled());
    QVERIFY(!form->txtNetworkPassword->isEnabled());
    QVERIFY(!form->listNetworkTrack->isEnabled());
    QVERIFY(form->txtNetworkAuth->isEnabled());
    QVERIFY(!form->Connected);
}

// Red and free while the log-on is awaited, green and locked once it is answered.
void TestNetworkPanel::tickShowsTheLink()
{
    const auto form = MakeForm();
    form->cmdNetworkConnect_Click();
    const QString logOn = TakeRequest(form->adlPingServer);
    // Before any answer, the tick shows the link as down: red, with Connect enabled again and the
    // name editable, although the log-on is still awaited.
    form->TimerServer_Timer();
    QCOMPARE(form->shpNetworkStatus->FillColor(), BgrColor(0x0000FF));
    QCOMPARE(form->cmdNetworkConnect->text(), QStringLiteral("Connect"));
    QVERIFY(form->cmdNetworkConnect->isEnabled());
    QVERIFY(form->txtNetworkName->isEnabled());

    // One AUTH line in a complete answer is enough to set Connected.
    form->adlPingServer_Finished(CompleteRead(logOn, "AUTH||T1\n"));
    QVERIFY(form->Connected);
    form->TimerServer_Timer();
    QCOMPARE(form->shpNetworkStatus->FillColor(), BgrColor(0x00FF00));
    QCOMPARE(form->cmdNetworkConnect->text(), QStringLiteral("Disconnect"));
    for (QWidget *input : std::initializer_list<QWidget *>{form->txtNetworkServer, form->txtNetworkName,
                                                          form->txtNetworkPassword, form->listNetworkFacility,
                                                          form->listNetworkTrack})
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    // The token from the answer is shown in the auth box.
    QCOMPARE(form->txtNetworkAuth->text(), QStringLiteral("T1"));
}

void TestNetworkPanel::disconnectSendsNothing()
{
    const auto form = MakeForm();
    LogOn(*form);
    form->TimerServer_Timer();

    // Clicking while connected disconnects at once and sends no request.
    form->cmdNetworkConnect->click();
    QVERIFY(!form->Connected);
    // The facility id is cleared, but its label keeps the last text.
    QCOMPARE(form->MyFacilityId, QString());
    QCOMPARE(form->lblNetworkFACID->text(), QStringLiteral("VARDEL NORTH"));
    // The button stays disabled until the next tick puts Connect back.
    QVERIFY(!form->cmdNetworkConnect->isEnabled());
    QCOMPARE(form->adlPingServer->CurrentDownloads(), QStringList());
    form->TimerServer_Timer();
    QCOMPARE(form->cmdNetworkConnect->text(), QStringLiteral("Connect"));
    QCOMPARE(form->shpNetworkStatus->FillColor(), BgrColor(0x0000FF));
    QVERIFY(form->txtNetworkPassword->isEnabled());
}

// LastPing is first stamped by the first tick; a log-on more than 60 s later
// sends its first keep-alive on the first tick after the answer, the next 62 ticks on.
void TestNetworkPanel::keepAliveEvery62ndTick()
{
    const auto form = MakeForm();
    // Stamps LastPing at 07:00:00, before any log-on.
    form->TimerServer_Timer();
    // 100 s later, well past 60 s, so the first tick after the answer sends a keep-alive at once.
    m_clock->Advance(100);
    LogOn(*form);
    QList<int> sentAt;
    QStringList sent;
    for (int tick = 1; tick <= 130; ++tick) {
        m_clock->Advance(1);
        form->TimerServer_Timer();
        // Ticks that queue nothing are skipped; each keep-alive is answered at once so that the
        // next one can follow.
        if (form->adlPingServer->CurrentDownloads().isEmpty())
            continue;
        sentAt.append(tick);
        sent.append(TakeRequest(form->adlPingServer));
        form->adlPingServer_Finished(CompleteRead(sent.last(), "AUTH||T2\nLIST||VARDEL NORTH||\n"));
    }
    // Ticks 1, 63 and 125, each 62 one-second ticks after the one before.
    QCOMPARE(sentAt, (QList<int>{1, 63, 125}));
    // The first keep-alive still carries T1 from the log-on, the password percent-encoded as
    // Latin-1, and an empty ufds because no flights are stored.
    QVERIFY2(sent.at(0).endsWith(QStringLiteral("&auth=T1&pass=s3cret%20pw%AB&ufds=")), qPrintable(sent.at(0)));
    QVERIFY2(sent.at(1).contains(QStringLiteral("&auth=T2&")), qPrintable(sent.at(1)));
    // One log-on answer plus three keep-alive answers.
    QCOMPARE(form->ReplyCount, 4);
}

void TestNetworkPanel::keepAliveUploadsOwnAndAcceptedFlights()
{
    const auto form = MakeForm();
    // One flight in each handoff state; only the own flight (HandoffNone) and the accepted one
    // (HandoffReceived) go into BuildUfds, in slot order.
    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("OWN"), HandoffNone));
    StoreFlight(form->Flights, 1, SampleFlight(QStringLiteral("PENDING"), HandoffPending));
    StoreFlight(form->Flights, 2, SampleFlight(QStringLiteral("SENT"), HandoffSent));
    StoreFlight(form->Flights, 3, SampleFlight(QStringLiteral("ACCEPTED"), HandoffReceived));
    // Notes that hold the field separators and a non-ASCII character.
    form->Flights[3].Notes = QStringLiteral("a::b||c \u00AB");
    QCOMPARE(form->BuildUfds(), UfdsRecord(form->Flights[0]) + UfdsRecord(form->Flights[3]));

    form->TimerServer_Timer();
    LogOn(*form);
    m_clock->Advance(61);
    // 61 s after the stamp, so this tick sends the keep-alive.
    form->TimerServer_Timer();
    const QString keepAlive = TakeRequest(form->adlPingServer);
    // The ufds value is the percent-encoded BuildUfds text and comes last in the query.
    QVERIFY(keepAlive.endsWith(QStringLiteral("&ufds=") + PercentEncoded(form->BuildUfds())));
    QVERIFY(keepAlive.contains(QStringLiteral("NOTE%20OWN")));
    // The notes "a::b||c «" arrive as a:b|c, with « as the byte AB: each doubled separator loses
    // one character.
    QVERIFY(keepAlive.contains(QStringLiteral("a%3Ab%7Cc%20%AB")));
}

void TestNetworkPanel::replies_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("atcList");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("shown"); // each line of the reply once, whether it ends with LF or CR LF
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("log");

    // Rows that expect before keep the two AtcList entries that replies() puts in place.
    const QStringList before{"OLD1", "OLD2"};
    QTest::newRow("good reply") << true << QByteArray("AUTH||T9\nLIST||VARDEL NORTH||SHANWICK||\n") << true
                                << QStringList{"VARDEL NORTH", "SHANWICK"} << "T9"
                                << "AUTH||T9\nLIST||VARDEL NORTH||SHANWICK||\n" << 1 << "" << QStringList{};
    // A line without a line end is shown but not read, so no token is taken, although the panel
    // still connects.
    QTest::newRow("one line without a break") << true << QByteArray("AUTH||T9") << true << QStringList{} << ""
                                              << "AUTH||T9" << 1 << "" << QStringList{};
    // The CR is not taken into the token, and the shown text has it removed.
    QTest::newRow("CR LF reply: the CR ends the line, not the token")
        << true << QByteArray("AUTH||T9\r\n") << true << QStringList{} << "T9" << "AUTH||T9\n" << 1 << ""
        << QStringList{};
    // One character more than MaxAuthCharacters.
    const QByteArray longAuth = "AUTH||" + QByteArray(MaxAuthCharacters + 1, 'T') + "\n";
    const QString authNotTaken = QStringLiteral("MESG/ SERVER AUTH not taken: over 1000 characters or a control character");
    // Both AUTH lines are refused, and the log reports them as one line with a repeat count rather
    // than as two lines.
    QTest::newRow("AUTH too long, then one with ESC") << true << longAuth + "AUTH||T\x1B[0m\n" << true << QStringList{}
                                                      << "" << QString::fromLatin1(longAuth + "AUTH||T\x1B[0m\n")
                                                      << 1 << "" << QStringList{authNotTaken + " (2 TIMES)"};
    // Both bad ids are left out and the good one is kept; the log names the first id with ESC
    // shown as '?', then lists both, the long one cut to 63 characters plus the ellipsis.
    QTest::newRow("LIST ids with ESC and of 65 characters left out")
        << true << QByteArray("LIST||EV\x1B[31mIL||SHANWICK||" + QByteArray(65, 'L') + "||\n") << true
        << QStringList{"SHANWICK"} << "" << "LIST||EV\x1B[31mIL||SHANWICK||" + QString(65, QLatin1Char('L')) + "||\n" << 1
        << "" << QStringList{"MESG/ LIST id left out: EV?[31mIL (2 TIMES: EV?[31mIL, " + QString(63, QLatin1Char('L')) + QChar(0x85) /* the log's … */ + ")"};
    // A handoff of 21 fields whose remark field (index 18) holds the word ERROR; it comes first in
    // the reply.
    QStringList handoff(21);
    handoff[0] = QStringLiteral("HANDOFF");
    handoff[1] = QStringLiteral("SHANWICK");
    handoff[2] = QStringLiteral("VARDEL NORTH");
    handoff[3] = QStringLiteral("BAW1");
    handoff[18] = QStringLiteral("RTE ERROR CORRECTED");
    const QByteArray remarksError = handoff.join(QStringLiteral("||")).toLatin1() + "\n";
    // An ERROR inside the handoff's fields is not a refusal: the reply connects, the AUTH after it
    // is taken and the flight is stored.
    QTest::newRow("ERROR in a first-line handoff's remarks") << true << remarksError + "AUTH||T9\n" << true
                                                             << QStringList{} << "T9"
                                                             << QString::fromLatin1(remarksError + "AUTH||T9\n") << 1 << ""
                                                             << QStringList{};
    // A refusal disconnects, keeps the old AtcList and shows the text after the separator in a
    // critical box titled ERROR.
    QTest::newRow("refusal") << true << QByteArray("ERROR||Bad password\n") << false << before << ""
                             << "ERROR||Bad password\n" << 1 << "Bad password" << QStringList{};
    // With no separator, the whole line is the box text.
    QTest::newRow("refusal without a separator") << true << QByteArray("ERROR: service closed") << false << before
                                                 << "" << "ERROR: service closed" << 1 << "ERROR: service closed"
                                                 << QStringList{};
    // KILL disconnects at once: the AUTH and LIST before it are taken and the LIST after it is
    // not, the shown text is replaced and ReplyCount ends at 0.
    QTest::newRow("kill after auth and list") << true << QByteArray("AUTH||T9\nLIST||X||\nKILL||now\nLIST||Y||\n")
                                              << false << QStringList{"X"} << "T9" << "KILL CMD RX FM SRVR" << 0 << ""
                                              << QStringList{"Received mandatory disconnect command from the server."};
    // A failed read leaves the panel unconnected, shows "connecting..." and still counts one
    // reply.
    QTest::newRow("read without the whole body") << false << QByteArray() << false << before << "" << "connecting..."
                                                 << 1 << "" << QStringList{};
    // A complete but empty answer does not connect and shows nothing.
    QTest::newRow("empty body") << true << QByteArray() << false << before << "" << "" << 1 << "" << QStringList{};
}

void TestNetworkPanel::replies()
{
    QFETCH(bool, complete);
    QFETCH(QByteArray, body);
    QFETCH(bool, connected);
    QFETCH(QStringList, atcList);
    QFETCH(QString, auth);
    QFETCH(QString, shown);
    QFETCH(int, count);
    QFETCH(QString, box);
    QFETCH(QStringList, log);
    const auto form = MakeForm();
    // Two entries are in place before the log-on, so a test can see refusals keep them and good
    // replies replace them.
    form->AtcList[0] = QStringLiteral("OLD1");
    form->AtcList[1] = QStringLiteral("OLD2");
    form->cmdNetworkConnect_Click();
    const QString url = TakeRequest(form->adlPingServer);
    AsyncReadRecord progress;
    progress.PropertyName = url;
    // A progress report for the log-on arrives before the answer.
    form->adlPingServer_Progress(0, progress);
    // The log lines written so far, so that only the lines this answer adds are compared.
    const QStringList logBefore = LogLines();
    if (!box.isEmpty())
        m_dialogs.Answers.append(MsgAnswer::Ok);

    form->adlPingServer_Finished(complete ? CompleteRead(url, body) : FailedRead(url, QStringLiteral("Connection refused")));
    QCOMPARE(form->Connected, connected);
    QStringList filled;
    // Only the non-empty AtcList slots are compared, in order.
    for (const QString &id : form->AtcList) {
        if (!id.isEmpty())
            filled.append(id);
    }
    QCOMPARE(filled, atcList);
    QCOMPARE(form->txtNetworkAuth->text(), auth);
    QCOMPARE(form->txtNetworkData->toPlainText(), shown);
    QCOMPARE(form->ReplyCount, count);
    // The ping label shows ReplyCount.
    QCOMPARE(form->lblPing->text(), QString::number(count));
    QCOMPARE(LogLines().mid(logBefore.size()), log);
    if (body.startsWith("HANDOFF||")) // stored, whatever its remarks hold
        QCOMPARE(form->Flights[0].Callsign, QStringLiteral("BAW1"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(m_dialogs.AskedBoxes.first().Text, box);
        QCOMPARE(m_dialogs.AskedBoxes.first().Title, QStringLiteral("ERROR"));
        QCOMPARE(m_dialogs.AskedBoxes.first().Icon, MsgIcon::Critical);
    }
}

void TestNetworkPanel::oneHourLimit_data()
{
    QTest::addColumn<int>("seconds"); // after a log-on at 07:00:30
    QTest::addColumn<bool>("read");
    // 3569 s after 07:00:30 is 07:59:59, 59 clock minutes after the log-on minute, so the answer
    // is read.
    QTest::newRow("59 clock minutes") << (59 * 60 + 29) << true;
    // 3570 s after 07:00:30 is 08:00:00; fewer than 3600 seconds have passed, yet it is 60 clock
    // minutes after 07:00, so the answer is not read and the panel disconnects.
    QTest::newRow("60 clock minutes") << (59 * 60 + 30) << false;
}

void TestNetworkPanel::oneHourLimit()
{
    QFETCH(int, seconds);
    QFETCH(bool, read);
    const auto form = MakeForm();
    // The log-on happens at 07:00:30, half way through its minute.
    m_clock->Advance(30);
    LogOn(*form);
    // This tick stamps LastPing, so the tick after the advance, which is always more than 60 s
    // later, sends a keep-alive.
    form->TimerServer_Timer();
    m_clock->Advance(seconds);
    form->TimerServer_Timer();
    const QString keepAlive = TakeRequest(form->adlPingServer);
    const QStringList logBefore = LogLines();
    // VERSION||2 in an answer that is read adds the new-version line to the history.
    form->adlPingServer_Finished(CompleteRead(keepAlive, "AUTH||T2\nVERSION||2\n"));
    QCOMPARE(form->Connected, read);
    QCOMPARE(form->ReplyCount, read ? 2 : 1);
    QCOMPARE(form->txtNetworkAuth->text(), QString::fromLatin1(read ? "T2" : "T1"));
    // Over the limit, the shown text is the disconnect code instead of the answer.
    QCOMPARE(form->txtNetworkData->toPlainText(), QString::fromLatin1(read ? "AUTH||T2\nVERSION||2\n" : "DSCN XCD MAX TIM"));
    QCOMPARE(LogLines().mid(logBefore.size()),
             read ? QStringList() : QStringList{"Network disconnect: exceed max connect time"});
    QCOMPARE(form->listHistory->count() > 0 && form->listHistory->item(form->listHistory->count() - 1)->text() ==
                 QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE"),
             read);
}

// A keep-alive answered after Disconnect must not log the console back on,
// show or count anything; only its handoff is taken. The answer to a log-on
// sent after it does, and the old answer stays without effect after it.
void TestNetworkPanel::replyAfterDisconnectOnlyHandsOver()
{
    const auto form = MakeForm();
    LogOn(*form);
    // Stamps LastPing after the log-on; the advance and the next tick then send a keep-alive.
    form->TimerServer_Timer();
    m_clock->Advance(61);
    form->TimerServer_Timer();
    const QString keepAlive = TakeRequest(form->adlPingServer);
    QVERIFY(keepAlive.contains(QStringLiteral("&ufds=")));
    // One more tick while the keep-alive is still outstanding, then Disconnect.
    form->TimerServer_Timer();
    form->cmdNetworkConnect_Click();
    // The text shown at the disconnect, which the late answer must leave as it is.
    const QString shown = form->txtNetworkData->toPlainText();
    const QString handoff = HandoffMessage(QStringLiteral("SHANWICK"), QStringLiteral("VARDEL NORTH"),
                                           HandoffRecord(SampleFlight(QStringLiteral("BAW1"), HandoffNone)));

    AsyncReadRecord progress;
    progress.PropertyName = keepAlive;
    // Progress for the old keep-alive does not change the shown text.
    form->adlPingServer_Progress(50, progress);
    QCOMPARE(form->txtNetworkData->toPlainText(), shown);
    const int historyBefore = form->listHistory->count();
    // A late answer holding a new token, an ATC list, a version notice and one handoff.
    form->adlPingServer_Finished(CompleteRead(keepAlive, "AUTH||T5\nLIST||A||\nVERSION||2\n" + handoff.toLatin1() + "\n"));
    QVERIFY(!form->Connected);
    QCOMPARE(form->ReplyCount, 1);
    QCOMPARE(form->lblPing->text(), QStringLiteral("1"));
    QCOMPARE(form->txtNetworkAuth->text(), QStringLiteral("T1"));
    QCOMPARE(form->AtcList[0], QStringLiteral("VARDEL NORTH"));
    QCOMPARE(form->txtNetworkData->toPlainText(), shown);
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("BAW1"));
    // The handed-over flight is stored as pending and reported once in the history, while nothing
    // else in the answer is taken.
    QCOMPARE(form->Flights[0].HandoffState, HandoffPending);
    QCOMPARE(ListLines(form->listHistory).mid(historyBefore), QStringList{"BAW1 received from SHANWICK"});
    form->TimerServer_Timer();
    QCOMPARE(form->cmdNetworkConnect->text(), QStringLiteral("Connect"));

    // Track row 1 with facility row 0 gives the id checked below.
    form->listNetworkTrack->setCurrentRow(1);
    form->cmdNetworkConnect_Click();
    const QString logOn = TakeRequest(form->adlPingServer);
    // The old keep-alive's answer arrives while the new log-on is outstanding and does not
    // connect.
    form->adlPingServer_Finished(CompleteRead(keepAlive, "AUTH||T6\n"));
    QVERIFY(!form->Connected);
    form->adlPingServer_Finished(CompleteRead(logOn, "AUTH||T7\n"));
    QVERIFY(form->Connected);
    QCOMPARE(form->MyFacilityId, QStringLiteral("VARDEL SOUTH"));
    QCOMPARE(form->txtNetworkAuth->text(), QStringLiteral("T7"));
    // Logged on again, an answer to a request of the earlier log-on still changes nothing.
    form->adlPingServer_Finished(CompleteRead(keepAlive, "AUTH||T8\n"));
    QCOMPARE(form->txtNetworkAuth->text(), QStringLiteral("T7"));
    // Only the first log-on and this one are counted.
    QCOMPARE(form->ReplyCount, 2);
}

void TestNetworkPanel::logOnAnsweredAfterDisconnectStaysOff()
{
    const auto form = MakeForm();
    form->cmdNetworkConnect_Click();
    const QString logOn = TakeRequest(form->adlPingServer);
    form->adlPingServer_Finished(CompleteRead(logOn, "AUTH||T1\n"));
    form->TimerServer_Timer();
    // Disconnect after the answer and a tick; the same log-on answered a second time must then
    // neither reconnect nor count.
    form->cmdNetworkConnect_Click();
    form->adlPingServer_Finished(CompleteRead(logOn, "AUTH||T2\n"));
    QVERIFY(!form->Connected);
    QCOMPARE(form->ReplyCount, 1);
}

void TestNetworkPanel::hugeAndMalformedReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    // A LIST of the 10,000 ids C1 to C10000 on one line.
    QByteArray list = "LIST||";
    for (int id = 1; id <= 10000; ++id)
        list += "C" + QByteArray::number(id) + "||";
    QTest::newRow("10,000 ids") << list + "\n";
    QTest::newRow("1 MiB line") << QByteArray(1 << 20, 'A') + "\n";
    QTest::newRow("1 MiB line without a break") << QByteArray(1 << 20, 'B');
    QByteArray binary;
    // 65,536 bytes from i * 131 % 256; since 131 is odd, each run of 256 holds every byte value
    // once.
    for (int i = 0; i < 65536; ++i)
        binary += static_cast<char>(i * 131 % 256);
    QTest::newRow("binary") << binary;
    // Lines made only of separators, and commands without their fields.
    QTest::newRow("separators only") << QByteArray("||||||\n||\nHANDOFF||\nLIST\nAUTH||\n");
}

void TestNetworkPanel::hugeAndMalformedReplies()
{
    QFETCH(QByteArray, body);
    const auto form = MakeForm();
    QElapsedTimer timer;
    timer.start();
    // Every row is a complete answer to the log-on, so each one connects.
    LogOn(*form, body);
    QVERIFY(form->Connected);
    QCOMPARE(form->ReplyCount, 1);
    // Index 100 holds the 101st id, C101, for the LIST row; the other rows leave it empty.
    QCOMPARE(form->AtcList[100], body.startsWith("LIST||C1||") ? QStringLiteral("C101") : QString());
    // The bare HANDOFF line stores no flight.
    QVERIFY(!form->Flights[0].InUse());
    // The shown text is capped at 64 KiB whatever the size of the reply.
    QVERIFY(form->txtNetworkData->toPlainText().size() <= 64 * 1024);
    // The log-on, the reading and the display of each row must take less than ten seconds.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    // A second log-on with the same reply is read too, so the count reaches two.
    LogOn(*form, body);
    QCOMPARE(form->ReplyCount, 2);
}

// Through a real exchange, with failures whose texts name the request.
void TestNetworkPanel::passwordNeverShownOrLogged()
{
    const auto form = MakeForm();
    // Stamps LastPing; from here on the real server answers each request.
    form->TimerServer_Timer();
    form->cmdNetworkConnect_Click();
    // QTRY_COMPARE runs the event loop until the answer has been read; the first request gets the
    // server's default 404.
    QTRY_COMPARE(form->ReplyCount, 1); // 404: the script is not there yet
    m_server->setReply(QStringLiteral("/Vardel/cgi-php/clientservice.php"),
                       TestHttpReply::Ok("AUTH||T1\nLIST||VARDEL NORTH||\n"));
    // A second log-on, now answered with the scripted reply.
    form->cmdNetworkConnect_Click();
    QTRY_VERIFY(form->Connected);
    m_clock->Advance(61);
    form->TimerServer_Timer();
    // The keep-alive answer is the third reply.
    QTRY_COMPARE(form->ReplyCount, 3);
    form->TimerServer_Timer();
    // The next keep-alive gets a 500 reply.
    m_server->setReply(QStringLiteral("/Vardel/cgi-php/clientservice.php"), TestHttpReply::Status(500, "Oops"));
    m_clock->Advance(61);
    form->TimerServer_Timer();
    QTRY_COMPARE(form->ReplyCount, 4);
    // Four requests to the client service: two log-ons and two keep-alives.
    QCOMPARE(ClientServiceTargets(*m_server).size(), 4);

    // The password as typed, its percent-encoded form, and its first word on its own.
    const QStringList secrets{kPassword, PercentEncoded(kPassword), QStringLiteral("s3cret")};
    // Every place where a request or its failure could be written: the log, the history, the reply
    // text, the facility label and the auth box.
    QStringList seen = LogLines() + ListLines(form->listHistory);
    seen << form->txtNetworkData->toPlainText() << form->lblNetworkFACID->text() << form->txtNetworkAuth->text();
    for (const QString &text : seen) {
        for (const QString &secret : secrets)
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

QTEST_MAIN(TestNetworkPanel)
#include "test_network_panel.moc"
