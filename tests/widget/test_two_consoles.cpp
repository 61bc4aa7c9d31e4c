/*
 * Tests handing a flight between two console windows that are logged on to an in-process
 * development service, which they reach over HTTP. Before each test, init builds a manual clock, a
 * working folder, the service, its HTTP front on a free port and a URL setting that points at it;
 * cleanup destroys them again. Every test starts with NorthHandsOffBaw1. Relayed handoffs reach a
 * console only when it polls: the test advances the clock and fires the server timer. Scripted
 * dialogs give queued answers to message boxes and record each box that was asked.
 */
#include "dev_service_http.h"
#include "network_test_support.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {

// The service config and every log-on use the same user and password, so each log-on matches the
// service's account.
const QString kUser = QStringLiteral("controller");
const QString kPassword = QStringLiteral("two consoles");

// Members are destroyed in reverse order, so the form goes before the dialogs it was built with.
struct Console {
    ScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
};

} // namespace

// Two windows logged on to the development service hand a flight from one to the other.
class TestTwoConsoles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void flightHandedOverAndAccepted();
    void replyOnItsWayAtDisconnectStillHandsOver();
    void flightHandedBackReturnsToItsSlot();
    void pendingFlightHandedBackIsHeldOnce();

private:
    // Logged on with the first facility and the track of the given row.
    void LogOn(Console &console, int trackRow);
    // A keep-alive, a minute after the last, answered.
    void KeepAlive(Console &console);
    // North, logged on as VARDEL NORTH beside VARDEL SOUTH, holds BAW1 and
    // DLH2 and hands BAW1 off to VARDEL SOUTH; the service confirms.
    void NorthHandsOffBaw1();

    // Held as optionals so that init can emplace fresh objects for each test and cleanup can reset
    // them in a fixed order.
    std::optional<ManualClock> m_clock;
    std::optional<WorkingFolder> m_folder;
    std::optional<DevService> m_service;
    std::optional<DevServiceHttp> m_http;
    std::optional<ServiceUrlSetting> m_serviceUrl;
    Console m_north;
    Console m_south;
};

void TestTwoConsoles::init()
{
    // A fixed start time keeps the keep-alive intervals deterministic; time moves only when a test
    // calls Advance.
    m_clock.emplace(PlainDateTime(QDate(2026, 12, 14), QTime(7, 0, 0)));
    m_folder.emplace(m_clock->Reader(), FiveHoursWest);
    // The lambda captures the counter by value and is mutable, so each new service numbers its
    // tokens from TOKEN1 upward.
    int token = 0;
    m_service.emplace(DevServiceConfig{kUser, kPassword, QStringLiteral("reports.txt")}, m_clock->Reader(),
                      [token]() mutable { return QStringLiteral("TOKEN%1").arg(++token); });
    m_http.emplace(*m_service);
    // Port 0 lets the server choose any free port; a returned port of zero fails the test.
    QVERIFY(m_http->Listen(0) != 0);
    m_serviceUrl.emplace(m_http->BaseUrl());
}

void TestTwoConsoles::cleanup()
{
    // The forms go first and the clock last, the reverse of the order they were built in, so
    // nothing is left holding a service or server that is already gone.
    m_north.form.reset();
    m_south.form.reset();
    m_serviceUrl.reset();
    m_http.reset();
    m_service.reset();
    m_folder.reset();
    m_clock.reset();
}

void TestTwoConsoles::LogOn(Console &console, int trackRow)
{
    // The track row picks the console's position: row 0 becomes North and row 1 becomes South.
    console.form = ConsoleReadyToConnect(console.dialogs, kUser, kPassword, trackRow);
    Form1 &form = *console.form;
    // Log-on runs asynchronously; QTRY_VERIFY spins the event loop until Connected turns true or
    // the wait times out.
    form.cmdNetworkConnect->click();
    QTRY_VERIFY(form.Connected);
    form.TimerServer_Timer();
}

void TestTwoConsoles::KeepAlive(Console &console)
{
    // Moving 61 seconds forward puts more than a minute between this tick and the last, so the
    // tick sends a keep-alive.
    m_clock->Advance(61);
    const int32_t replies = console.form->ReplyCount;
    console.form->TimerServer_Timer();
    QTRY_COMPARE(console.form->ReplyCount, replies + 1);
    // A further tick follows the counted reply, just as LogOn ends with one after connecting.
    console.form->TimerServer_Timer();
}

void TestTwoConsoles::NorthHandsOffBaw1()
{
    LogOn(m_north, 0);
    LogOn(m_south, 1);
    Form1 &north = *m_north.form;
    // North's keep-alive is what fills its facility list, so AtcList is checked only afterwards.
    KeepAlive(m_north);
    QCOMPARE(north.MyFacilityId, QStringLiteral("VARDEL NORTH"));
    QCOMPARE(north.AtcList[1], QStringLiteral("VARDEL SOUTH"));

    // BAW1 goes in slot 0 with no peer and DLH2 in slot 1, so BAW1 heads the list that BuildUfds
    // makes.
    StoreFlight(north.Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
    north.Flights[0].HandoffPeer.clear();
    StoreFlight(north.Flights, 1, SampleFlight(QStringLiteral("DLH2"), HandoffNone));
    QVERIFY(north.BuildUfds().startsWith(QStringLiteral("BAW1||")));
    OpenCallsign(north, QStringLiteral("BAW1"));
    north.cmdHandoff->click();
    QCOMPARE(ListLines(north.listHandoff), QStringList{"VARDEL SOUTH"});
    north.listHandoff->setCurrentRow(0);
    // Queued before the click so the confirmation box that cmdHandoffOK raises is answered Ok.
    m_north.dialogs.Answers.append(MsgAnswer::Ok);
    north.cmdHandoffOK->click();
    QCOMPARE(ListLines(north.listHistory).last(), QStringLiteral("HANDOFF/BAW1/VARDEL SOUTH"));
    // The service confirms asynchronously, so the test polls until slot 0 is marked sent.
    QTRY_COMPARE(north.Flights[0].HandoffState, HandoffSent);
    QCOMPARE(north.Flights[0].HandoffPeer, QStringLiteral("VARDEL SOUTH"));
    QCOMPARE(m_north.dialogs.AskedBoxes.last().Text,
             QStringLiteral("BAW1 -to-> VARDEL SOUTH\r\nFlight data was submitted to server and saved in your TQL"));
    QVERIFY(north.frameHandoff->isHidden());
    QVERIFY(!north.BuildUfds().contains(QStringLiteral("BAW1")));
}

void TestTwoConsoles::flightHandedOverAndAccepted()
{
    NorthHandsOffBaw1();
    Form1 &north = *m_north.form;
    Form1 &south = *m_south.form;
    KeepAlive(m_south);
    // South's table starts empty, so the relayed BAW1 lands in its first slot.
    const int slot = FindFirstSlot(south.Flights, QStringLiteral("BAW1"));
    QCOMPARE(slot, 0);
    QCOMPARE(south.Flights[slot].HandoffState, HandoffPending);
    QCOMPARE(south.Flights[slot].HandoffPeer, QStringLiteral("VARDEL NORTH"));
    // The first 16 fields of South's copy must equal North's record.
    QCOMPARE(RecordFields(south.Flights[slot]).mid(0, 16), RecordFields(north.Flights[0]).mid(0, 16));
    QVERIFY(ListLines(south.listHistory).contains(QStringLiteral("BAW1 received from VARDEL NORTH")));
    QVERIFY(!south.BuildUfds().contains(QStringLiteral("BAW1")));

    OpenCallsign(south, QStringLiteral("BAW1"));
    QCOMPARE(south.lblHandoffData->text(), QStringLiteral("ACCEPT VARDEL NORTH"));
    // Clicking the ACCEPT label moves the flight from pending to received, and it then appears in
    // South's list.
    south.lblHandoffData->clicked();
    QCOMPARE(south.Flights[slot].HandoffState, HandoffReceived);
    QVERIFY(south.BuildUfds().startsWith(QStringLiteral("BAW1||")));
    // Relayed once: the next keep-alive brings no second copy.
    KeepAlive(m_south);
    QCOMPARE(FindLastSlot(south.Flights, QStringLiteral("BAW1")), slot);
    QVERIFY(!south.Flights[1].InUse());
    QCOMPARE(m_south.dialogs.AskedBoxes.size(), 0);
}

// South presses Disconnect while the answer to its keep-alive, which carries
// the relayed handoff, is on its way: the service will not send it again.
void TestTwoConsoles::replyOnItsWayAtDisconnectStillHandsOver()
{
    NorthHandsOffBaw1();
    Form1 &south = *m_south.form;
    // The keep-alive is sent by hand here, without waiting for its reply, so the request is still
    // in flight when Disconnect is pressed.
    m_clock->Advance(61);
    const int32_t replies = south.ReplyCount;
    south.TimerServer_Timer();
    QCOMPARE(south.adlPingServer->CurrentDownloads().size(), 1);
    south.cmdNetworkConnect->click();
    // Pressing the button while connected ends the download; the test waits until none is left.
    QTRY_VERIFY(south.adlPingServer->CurrentDownloads().isEmpty());
    QCOMPARE(south.ReplyCount, replies); // an answer to the log-on ended is not counted

    // The handoff still shows as pending in slot 0 and in the history, even though the reply was
    // never counted.
    const int slot = FindFirstSlot(south.Flights, QStringLiteral("BAW1"));
    QCOMPARE(slot, 0);
    QCOMPARE(south.Flights[slot].HandoffState, HandoffPending);
    QVERIFY(ListLines(south.listHistory).contains(QStringLiteral("BAW1 received from VARDEL NORTH")));
    south.cmdViewTransfers_Click();
    QVERIFY(ListLines(south.listTransfers).join('\n').contains(QStringLiteral("BAW1")));
    // A tick after the disconnect leaves the console disconnected, with the button offering
    // Connect again.
    south.TimerServer_Timer();
    QVERIFY(!south.Connected);
    QCOMPARE(south.cmdNetworkConnect->text(), QStringLiteral("Connect"));
    QCOMPARE(m_south.dialogs.AskedBoxes.size(), 0);
}

// South accepts BAW1 and hands it back: North takes it into the slot of the
// copy it handed off, pending from South, and South holds it as sent.
void TestTwoConsoles::flightHandedBackReturnsToItsSlot()
{
    NorthHandsOffBaw1();
    Form1 &north = *m_north.form;
    Form1 &south = *m_south.form;
    KeepAlive(m_south);
    OpenCallsign(south, QStringLiteral("BAW1"));
    south.lblHandoffData->clicked();
    OpenCallsign(south, QStringLiteral("BAW1"));
    south.cmdHandoff->click();
    QCOMPARE(ListLines(south.listHandoff), QStringList{"VARDEL NORTH"});
    south.listHandoff->setCurrentRow(0);
    m_south.dialogs.Answers.append(MsgAnswer::Ok);
    south.cmdHandoffOK->click();
    QTRY_COMPARE(south.Flights[0].HandoffState, HandoffSent);
    QCOMPARE(south.Flights[0].HandoffPeer, QStringLiteral("VARDEL NORTH"));

    // The history and box counts are taken here so that only what North's keep-alive adds gets
    // compared.
    const int historyBefore = north.listHistory->count();
    const qsizetype boxesBefore = m_north.dialogs.AskedBoxes.size();
    KeepAlive(m_north);
    QCOMPARE(north.Flights[0].Callsign, QStringLiteral("BAW1"));
    QCOMPARE(north.Flights[0].HandoffState, HandoffPending);
    QCOMPARE(north.Flights[0].HandoffPeer, QStringLiteral("VARDEL SOUTH"));
    QCOMPARE(FindLastSlot(north.Flights, QStringLiteral("BAW1")), 0);
    QCOMPARE(north.Flights[1].Callsign, QStringLiteral("DLH2"));
    // Slot 2 stays unused, so the returning BAW1 reuses slot 0 instead of taking a fresh slot.
    QVERIFY(!north.Flights[2].InUse());
    QCOMPARE(ListLines(north.listHistory).mid(historyBefore), QStringList{"BAW1 received from VARDEL SOUTH"});
    QCOMPARE(m_north.dialogs.AskedBoxes.size(), boxesBefore);
}

// South hands BAW1 back before accepting it: the answer marks South's pending
// copy sent, and North alone holds BAW1 live.
void TestTwoConsoles::pendingFlightHandedBackIsHeldOnce()
{
    NorthHandsOffBaw1();
    Form1 &north = *m_north.form;
    Form1 &south = *m_south.form;
    KeepAlive(m_south);
    QCOMPARE(south.Flights[0].HandoffState, HandoffPending);
    OpenCallsign(south, QStringLiteral("BAW1"));
    south.cmdHandoff->click();
    south.listHandoff->setCurrentRow(0);
    m_south.dialogs.Answers.append(MsgAnswer::Ok);
    south.cmdHandoffOK->click();
    QTRY_COMPARE(south.Flights[0].HandoffState, HandoffSent);
    QVERIFY(!ListLines(south.listHistory).join('\n').contains(QStringLiteral("NO LONGER HELD")));
    KeepAlive(m_north);
    QCOMPARE(north.Flights[0].HandoffState, HandoffPending);
    QCOMPARE(north.Flights[0].HandoffPeer, QStringLiteral("VARDEL SOUTH"));
    // Counts every slot, in both forms, whose callsign is BAW1 and whose state is not sent;
    // exactly one such copy must exist.
    int live = 0;
    for (const Form1 *form : {&north, &south}) {
        for (int slot = 0; slot < UsableSlots; ++slot)
            live += form->Flights[slot].Callsign == QLatin1String("BAW1") && form->Flights[slot].HandoffState != HandoffSent;
    }
    QCOMPARE(live, 1);
}

// QTEST_MAIN provides main, which runs each private slot with init before it and cleanup after it.
QTEST_MAIN(TestTwoConsoles)
#include "test_two_consoles.moc"
