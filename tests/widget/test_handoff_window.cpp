/*
 * Widget tests for the handoff side of Form1: sending the open flight to another facility on line,
 * the service's RXOK answer to that send, and HANDOFF lines that arrive in keep-alive replies.
 * Tests build a form with MakeForm or OnLineForm and drive it by calling its click, timer and
 * finished handlers directly. Most take each request with TakeRequest and answer it by hand
 * through CompleteRead or FailedRead; lateReplyThroughTheServer instead has the test server hold a
 * real reply and release it. ScriptedDialogs records each box in AskedBoxes, and a test appends an
 * answer to Answers before each box it expects. init and cleanup rebuild the clock, working
 * folder, server and service URL setting around every test.
 */
#include "entry_logic.h"
#include "handoff.h"
#include "network_test_support.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"
#include "service_request.h"
#include "support/test_http_server.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {

// The id this console holds when track row 0 is chosen, as
// handoffAddressedToTheIdTheKeepAlivesSend shows. Handoff lines addressed to it are stored, and
// OnLineForm's panel leaves it out of the targets.
const QString kMe = QStringLiteral("VARDEL NORTH");

// All tests run on one fixed day. init starts the clock at 07:34, which the confirmations below
// stamp as 1234, and 1235 once the clock has moved on 61 seconds.
QDateTime Local(const QTime &time)
{
    return PlainDateTime(QDate(2026, 12, 14), time);
}

// A good keep-alive reply carrying the lines given.
QByteArray ReplyWith(const QStringList &lines)
{
    // AUTH keeps the authorisation T1 that OnLineForm's log-on gave, so only the appended lines
    // differ from the reply before. Each line is added as Latin-1 text with its own newline.
    QByteArray body = "AUTH||T1\nLIST||VARDEL NORTH||SHANWICK||\n";
    for (const QString &line : lines)
        body += line.toLatin1() + '\n';
    return body;
}

// The message SHANWICK would send for a sample flight, unsent and unreceived, addressed to the
// target given. Tests feed it in through a keep-alive reply or straight to ReceiveHandoff.
QString HandoffTo(const QString &target, const QString &callsign)
{
    return HandoffMessage(QStringLiteral("SHANWICK"), target, HandoffRecord(SampleFlight(callsign, HandoffNone)));
}

// The same with the callsign as a peer may send it, uncleaned.
QString RawHandoffTo(const QString &target, const QString &callsign)
{
    // HandoffTo passes the callsign through the record and message builders, which can change it,
    // as "AB|" becoming "AB" below shows. Building with a marker and replacing it puts the
    // callsign into the finished line exactly as given, provided the marker appears in the line
    // nowhere else.
    return HandoffTo(target, QStringLiteral("PLACEHOLDER")).replace(QStringLiteral("PLACEHOLDER"), callsign);
}

} // namespace

// Each private slot is one test; Qt Test calls init before each of them and cleanup after, so no
// form, clock, server or dialog state carries from one test to the next.
class TestHandoffWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void handoffNeedsALogOn();
    void panelOffersTheOthersOnLine();
    void handoffButtonRefusals();
    void handoffSendsTheOpenFlight();
    void handOffAReceivedFlight();
    void failedConfirmations_data();
    void failedConfirmations();
    void confirmationMarksTheFlightSent();
    void confirmationOfAFlightDeletedMeanwhile();
    void receivedHandoffs_data();
    void receivedHandoffs();
    void fullTableIsReported();
    void acceptByClickingTheLabel();
    void handoffsOfARepliesOtherwiseIgnored_data();
    void handoffsOfARepliesOtherwiseIgnored();
    void lateReplyThroughTheServer();
    void handoffAddressedToTheIdTheKeepAlivesSend();
    void confirmationMarksOnlyTheFlightSent();
    void receivedCallsignIsHeldAsSaved();
    void hugeReceivedFieldsAreCut();
    void flightSentIsNotSentAgain_data();
    void flightSentIsNotSentAgain();
    void confirmationNeverMarksAFlightReceivedSince();
    void enterAfterDeleteLeavesTheReceivedFlight();
    void staleRepliesOnlyHandOver_data();
    void staleRepliesOnlyHandOver();
    void controlCharactersNeverReachHistoryOrLog();
    void typedAndReceivedCallsignsHeldAlike();
    void panelsGiveTheFocusToTheScratchpad_data();
    void panelsGiveTheFocusToTheScratchpad();
    void oneReplyOfManyLines_data();
    void oneReplyOfManyLines();
    void answerMarksAPendingFlightHandedOn();
    void handBackBeforeTheAnswer_data();
    void handBackBeforeTheAnswer();
    void handoffPanelBelongsToTheOpenFlight_data();
    void handoffPanelBelongsToTheOpenFlight();
    void reportOnAFlightChangedSinceOpened_data();
    void reportOnAFlightChangedSinceOpened();
    void deletingAnotherFlightKeepsTheReport();

private:
    // A form that is not logged on, with its timers stopped so that TimerServer_Timer runs only
    // when a test calls it.
    std::unique_ptr<Form1> MakeForm();
    // Logged on as VARDEL NORTH with SHANWICK and SANTA MARIA on line, BAW1 and DLH2 held.
    std::unique_ptr<Form1> OnLineForm();
    // Opens the flight, picks the target and presses HANDOFF; returns the request.
    QString SendHandoff(Form1 &form, const QString &callsign, const QString &target);

    // Held in std::optional so that init can build a fresh one for each test and cleanup can
    // destroy it in a set order.
    std::optional<ManualClock> m_clock;
    std::optional<WorkingFolder> m_folder;
    std::optional<TestHttpServer> m_server;
    std::optional<ServiceUrlSetting> m_serviceUrl;
    // Shared with every form the test builds; init replaces it, dropping answers and boxes left by
    // the test before.
    ScriptedDialogs m_dialogs;
};

// The clock comes first because the folder reads it, and the server before the URL setting because
// the URL is taken from the server.
void TestHandoffWindow::init()
{
    m_clock.emplace(Local(QTime(7, 34, 0)));
    m_folder.emplace(m_clock->Reader(), FiveHoursWest);
    m_server.emplace();
    m_serviceUrl.emplace(m_server->url(QStringLiteral("/Vardel/cgi-php/")));
    // Resetting here rather than in cleanup also clears answers a failed test queued but never
    // used.
    m_dialogs = ScriptedDialogs();
}

// Teardown runs in the reverse of init's order: the URL setting before the server it names, the
// folder before the clock it reads.
void TestHandoffWindow::cleanup()
{
    m_serviceUrl.reset();
    m_server.reset();
    m_folder.reset();
    m_clock.reset();
}

// NewForm is given two fixed callables, one always returning 0.5 and one doing nothing, so that no
// run of these tests differs from another through them.
std::unique_ptr<Form1> TestHandoffWindow::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    StopTimers(*form);
    return form;
}

// The log-on reply's LIST names three facilities; the panel later offers only SHANWICK and SANTA
// MARIA, leaving out this console's own id. BAW1 and DLH2 are written straight into slots 0 and 1,
// so slot 2 is the first free one for received flights.
std::unique_ptr<Form1> TestHandoffWindow::OnLineForm()
{
    auto form = MakeForm();
    form->cmdNetworkConnect_Click();
    form->adlPingServer_Finished(CompleteRead(TakeRequest(form->adlPingServer),
                                              "AUTH||T1\nLIST||SHANWICK||VARDEL NORTH||SANTA MARIA||\n"));
    form->TimerServer_Timer(); // the keep-alives count from here
    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
    StoreFlight(form->Flights, 1, SampleFlight(QStringLiteral("DLH2"), HandoffNone));
    return form;
}

// Returns an empty string when the target is not offered; tests also compare the result with an
// empty string when HANDOFF is expected to refuse without sending, since no request is then
// waiting on adlHandoff.
QString TestHandoffWindow::SendHandoff(Form1 &form, const QString &callsign, const QString &target)
{
    OpenCallsign(form, callsign);
    form.cmdHandoff_Click();
    const QList<QListWidgetItem *> items = form.listHandoff->findItems(target, Qt::MatchExactly);
    if (items.isEmpty())
        return {};
    form.listHandoff->setCurrentItem(items.first());
    form.cmdHandoffOK_Click();
    return TakeRequest(form.adlHandoff);
}

// A fresh form has never connected, so HANDOFF refuses at once even though AtcList names a
// facility. One Ok is queued for the one Critical box, and the panel never opens or fills.
void TestHandoffWindow::handoffNeedsALogOn()
{
    const auto form = MakeForm();
    form->AtcList[0] = QStringLiteral("SHANWICK");
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdHandoff->click();
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes.first().Text, QStringLiteral("Not connected to server"));
    QCOMPARE(m_dialogs.AskedBoxes.first().Title, QStringLiteral("Handoff"));
    QCOMPARE(m_dialogs.AskedBoxes.first().Icon, MsgIcon::Critical);
    QVERIFY(form->frameHandoff->isHidden());
    QCOMPARE(form->listHandoff->count(), 0);
}

// AtcList entries at indexes 5 and 99 are offered and the one at 100 is not, so the panel reads a
// bounded range of the list. The label shows the callsign as typed, lower case, and the targets
// come in AtcList order without this console's id.
void TestHandoffWindow::panelOffersTheOthersOnLine()
{
    const auto form = OnLineForm();
    form->AtcList[5] = QStringLiteral("GANDER");
    form->AtcList[99] = QStringLiteral("NEW YORK");
    form->AtcList[100] = QStringLiteral("NEVER OFFERED");
    form->txtFlightnum->setText(QStringLiteral("baw1"));
    form->cmdHandoff->click();
    QVERIFY(!form->frameHandoff->isHidden());
    QCOMPARE(form->lblHandoff->text(), QStringLiteral("baw1"));
    QCOMPARE(ListLines(form->listHandoff), (QStringList{"SHANWICK", "SANTA MARIA", "GANDER", "NEW YORK"}));
    form->cmdHandoffCancel->click();
    QVERIFY(form->frameHandoff->isHidden());
}

// The first OK press has no row chosen and gets a Critical box. With a row chosen but no flight
// opened, the second press sends nothing and says nothing: the box count stays at one and history
// and LastHandoffMsg are untouched.
void TestHandoffWindow::handoffButtonRefusals()
{
    const auto form = OnLineForm();
    form->cmdHandoff_Click();
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdHandoffOK->click();
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes.first().Text, QStringLiteral("No ATC selected"));
    QCOMPARE(m_dialogs.AskedBoxes.first().Icon, MsgIcon::Critical);

    // No flight opened yet: nothing sent and nothing said.
    form->listHandoff->setCurrentRow(0);
    const int historyLines = form->listHistory->count();
    form->cmdHandoffOK->click();
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(form->adlHandoff->CurrentDownloads(), QStringList());
    QCOMPARE(form->listHistory->count(), historyLines);
    QCOMPARE(form->LastHandoffMsg, QString());
}

// Notes end in blanks so the test shows the message is built from the slot as held, while the log
// gets the message trimmed. The URL is the handoff script with the whole message percent-encoded
// into one parameter.
void TestHandoffWindow::handoffSendsTheOpenFlight()
{
    const auto form = OnLineForm();
    form->Flights[0].Notes = QStringLiteral("trailing blanks   ");
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    const QString message = HandoffMessage(kMe, QStringLiteral("SHANWICK"), HandoffRecord(form->Flights[0]));
    QCOMPARE(form->LastHandoffMsg, message);
    QCOMPARE(url, m_server->url(QStringLiteral("/Vardel/cgi-php/handoff.php?handoff=")) + PercentEncoded(message));
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("HANDOFF/BAW1/SHANWICK"));
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    QCOMPARE(LogLines().last(), message.trimmed());
    // The main list is rebuilt at once, and still shows the flight until the confirmation.
    QVERIFY(!form->Frame2->isHidden());
    QVERIFY(!form->List1->isHidden());
    QVERIFY(ListLines(form->List1).join('\n').contains(QStringLiteral("BAW1")));
    QVERIFY(!form->frameHandoff->isHidden());
    // Sending alone changes nothing in the flight; only the confirmation marks it sent.
    QCOMPARE(form->Flights[0].HandoffState, HandoffNone);
}

// A flight received earlier names its earlier sender in field 20.
void TestHandoffWindow::handOffAReceivedFlight()
{
    const auto form = OnLineForm();
    form->Flights[1].HandoffState = HandoffReceived;
    form->Flights[1].HandoffPeer = QStringLiteral("GANDER");
    SendHandoff(*form, QStringLiteral("DLH2"), QStringLiteral("SANTA MARIA"));
    const QStringList fields = form->LastHandoffMsg.split(QStringLiteral("||"));
    // The message splits on "||" into 21 fields; index 19 is field 20 when counted from one.
    QCOMPARE(fields.size(), 21);
    QCOMPARE(fields.mid(0, 4), (QStringList{"HANDOFF", kMe, "SANTA MARIA", "DLH2"}));
    QCOMPARE(fields.at(19), QStringLiteral("GANDER"));
}

// Three ways a send fails: the read itself fails and its error text is shown as given, a complete
// answer without RXOK, and a lower-case rxok, which shows the match is case-sensitive.
void TestHandoffWindow::failedConfirmations_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("not complete") << false << QByteArray() << "HTTP 500 Internal Server Error" << "Server Error?";
    QTest::newRow("no RXOK") << true << QByteArray("REFUSED||Target not on line\n") << "Handoff not received"
                             << "Handoff Error?";
    QTest::newRow("RXOK in lower case") << true << QByteArray("rxok") << "Handoff not received" << "Handoff Error?";
}

void TestHandoffWindow::failedConfirmations()
{
    QFETCH(bool, complete);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const auto form = OnLineForm();
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    // For the failed read the text column is both the error passed in and the box text expected.
    form->adlHandoff_Finished(complete ? CompleteRead(url, body) : FailedRead(url, text));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes.first().Text, text);
    QCOMPARE(m_dialogs.AskedBoxes.first().Title, title);
    QCOMPARE(m_dialogs.AskedBoxes.first().Icon, MsgIcon::Critical);
    // After a failure the flight keeps HandoffNone and the panel stays open, so the controller can
    // press OK again.
    QCOMPARE(form->Flights[0].HandoffState, HandoffNone);
    QVERIFY(!form->frameHandoff->isHidden());
}

// The confirmation is for the flight and target sent, not for what is open and selected when it comes.
void TestHandoffWindow::confirmationMarksTheFlightSent()
{
    const auto form = OnLineForm();
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    // DLH2 is opened and row 1 chosen after the send, so an answer that read the open flight or
    // the current row would mark DLH2 or SANTA MARIA instead of BAW1 and SHANWICK.
    OpenCallsign(*form, QStringLiteral("DLH2"));
    form->listHandoff->setCurrentRow(1);
    m_dialogs.Answers.append(MsgAnswer::Ok);

    // RXOK anywhere in the body is enough; here it stands between other characters.
    form->adlHandoff_Finished(CompleteRead(url, "...RXOK...\n"));
    QVERIFY(form->frameHandoff->isHidden());
    QCOMPARE(form->Flights[0].HandoffState, HandoffSent);
    QCOMPARE(form->Flights[0].HandoffPeer, QStringLiteral("SHANWICK"));
    // The send went at 07:34 on the clock, and the flight is stamped 1234.
    QCOMPARE(form->Flights[0].HandoffTime, QStringLiteral("1234"));
    QCOMPARE(form->Flights[1].HandoffState, HandoffNone);
    QCOMPARE(form->lblHandoffData->text(), QString()); // the label belongs to DLH2, which is open
    QCOMPARE(m_dialogs.AskedBoxes.first().Text,
             QStringLiteral("BAW1 -to-> SHANWICK\r\nFlight data was submitted to server and saved in your TQL"));
    QCOMPARE(m_dialogs.AskedBoxes.first().Title, QStringLiteral("Handoff"));
    // Handed off, the flight leaves the upload and the main list at its next build.
    QVERIFY(!form->BuildUfds().contains(QStringLiteral("BAW1")));
    form->cmdList_Click();
    QVERIFY(!ListLines(form->List1).join('\n').contains(QStringLiteral("BAW1")));

    // Confirmed while still open, the label shows the target.
    const QString second = SendHandoff(*form, QStringLiteral("DLH2"), QStringLiteral("SANTA MARIA"));
    OpenCallsign(*form, QStringLiteral("DLH2"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->adlHandoff_Finished(CompleteRead(second, "RXOK"));
    QCOMPARE(form->lblHandoffData->text(), QStringLiteral("SANTA MARIA"));
    QCOMPARE(form->Flights[1].HandoffPeer, QStringLiteral("SANTA MARIA"));
}

// No answer is queued, and no box is asked: with slot 0 cleared, the answer only closes the panel
// and adds a history line, leaving the open DLH2 as it was.
void TestHandoffWindow::confirmationOfAFlightDeletedMeanwhile()
{
    const auto form = OnLineForm();
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    form->ClearFlightSlot(0);
    OpenCallsign(*form, QStringLiteral("DLH2"));
    form->adlHandoff_Finished(CompleteRead(url, "RXOK\n"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 0);
    QVERIFY(form->frameHandoff->isHidden());
    QCOMPARE(form->Flights[1].HandoffState, HandoffNone);
    QCOMPARE(ListLines(form->listHistory).last(),
             QStringLiteral("HANDOFF/BAW1/SHANWICK CONFIRMED, FLIGHT NO LONGER HELD"));
}

// Columns give the line received, whether it lands in slot 2, the one history line it adds if any,
// and whether that line is also logged and selected.
void TestHandoffWindow::receivedHandoffs_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("logged");
    QTest::newRow("for this console") << HandoffTo(kMe, "UAL3") << true << "UAL3 received from SHANWICK" << false;
    // A line two characters short, which the row name counts as 20 fields, stores nothing and adds
    // no history line.
    QTest::newRow("20 fields") << HandoffTo(kMe, "UAL3").chopped(2) << false << "" << false;
    QTest::newRow("callsign held") << HandoffTo(kMe, "BAW1") << false
                                   << "UNABLE HANDOFF BAW1 FROM SHANWICK: callsign held" << true;
    QTest::newRow("for another facility") << HandoffTo("VARDEL SOUTH", "UAL3") << false
                                          << "UNABLE HANDOFF UAL3 FROM SHANWICK: ADDRESSED TO VARDEL SOUTH" << true;
}

// Slot 2 is the first slot free after BAW1 and DLH2. The keep-alive goes out 61 seconds after
// 07:34, at 07:35:01, so a stored flight is stamped 1235.
void TestHandoffWindow::receivedHandoffs()
{
    QFETCH(QString, line);
    QFETCH(bool, stored);
    QFETCH(QString, history);
    QFETCH(bool, logged);
    const auto form = OnLineForm();
    const QStringList historyBefore = ListLines(form->listHistory);
    const QStringList logBefore = LogLines();
    m_clock->Advance(61);
    form->TimerServer_Timer();
    form->adlPingServer_Finished(CompleteRead(TakeRequest(form->adlPingServer), ReplyWith({line})));

    const FlightRecord &slot = form->Flights[2];
    QCOMPARE(slot.InUse(), stored);
    if (stored) {
        QCOMPARE(slot.Callsign, QStringLiteral("UAL3"));
        QCOMPARE(slot.HandoffState, HandoffPending);
        QCOMPARE(slot.HandoffPeer, QStringLiteral("SHANWICK"));
        QCOMPARE(slot.HandoffTime, QStringLiteral("1235"));
        QCOMPARE(slot.Inbound, int16_t(1));
    }
    QCOMPARE(ListLines(form->listHistory).mid(historyBefore.size()), history.isEmpty() ? QStringList() : QStringList{history});
    // Refusals are selected in history and logged; a flight received is neither, so the selection
    // check follows the logged column.
    if (!history.isEmpty())
        QCOMPARE(form->listHistory->currentRow() == form->listHistory->count() - 1, logged);
    QCOMPARE(LogLines().mid(logBefore.size()), logged ? QStringList{history} : QStringList());
}

// Giving every usable slot a callsign fills the table, so the handoff has nowhere to go and the
// refusal is told in both history and log.
void TestHandoffWindow::fullTableIsReported()
{
    const auto form = OnLineForm();
    for (int slot = 0; slot < UsableSlots; ++slot)
        form->Flights[slot].Callsign = QStringLiteral("F%1").arg(slot);
    // ReceiveHandoff is called straight, the way a keep-alive reply's HANDOFF line reaches it.
    form->ReceiveHandoff(HandoffTo(kMe, "UAL3"));
    const QString line = QStringLiteral("UNABLE HANDOFF UAL3 FROM SHANWICK: FLIGHT TABLE FULL");
    QCOMPARE(ListLines(form->listHistory).last(), line);
    QCOMPARE(LogLines().last(), line);
}

void TestHandoffWindow::acceptByClickingTheLabel()
{
    const auto form = OnLineForm();
    form->ReceiveHandoff(HandoffTo(kMe, "UAL3"));
    OpenCallsign(*form, QStringLiteral("BAW1"));
    form->lblHandoffData_Click(); // not pending: nothing happens
    QCOMPARE(form->Flights[0].HandoffState, HandoffNone);
    // Clicking the label of a flight not pending shows no panel.
    QVERIFY(form->Frame2->isHidden());

    OpenCallsign(*form, QStringLiteral("UAL3"));
    // A pending flight's label offers acceptance from its sender, and the flight stays out of the
    // upload built by BuildUfds until it is accepted.
    QCOMPARE(form->lblHandoffData->text(), QStringLiteral("ACCEPT SHANWICK"));
    QVERIFY(!form->BuildUfds().contains(QStringLiteral("UAL3")));
    // Emitting the label's clicked signal runs the same path as the direct lblHandoffData_Click
    // call above.
    form->lblHandoffData->clicked();
    QCOMPARE(form->Flights[2].HandoffState, HandoffReceived);
    QCOMPARE(form->lblHandoffData->text(), QString());
    // Once accepted, the label is emptied and set back to button-face background with black text,
    // and the transfers list opens at its RECEIVED TRANSFERS section.
    QCOMPARE(form->lblHandoffData->palette().color(form->lblHandoffData->backgroundRole()), SystemColor(COLOR_BTNFACE));
    QCOMPARE(form->lblHandoffData->palette().color(form->lblHandoffData->foregroundRole()), BgrColor(0x000000));
    QVERIFY(!form->listTransfers->isHidden());
    QVERIFY(ListLines(form->listTransfers).contains(QStringLiteral("RECEIVED TRANSFERS")));
    QVERIFY(form->BuildUfds().contains(QStringLiteral("UAL3")));

    form->ReceiveHandoff(HandoffTo(kMe, "AFR4"));
    form->ReceiveHandoff(HandoffTo(kMe, "KLM5"));
    // AcceptPendingTransfers accepts every pending flight at once, here AFR4 in slot 3 and KLM5 in
    // slot 4.
    form->AcceptPendingTransfers();
    QCOMPARE(form->Flights[3].HandoffState, HandoffReceived);
    QCOMPARE(form->Flights[4].HandoffState, HandoffReceived);
}

// The when column says what ends the reply's other work: Disconnect pressed, an hour past the
// clock, or, when empty, a KILL line in the body. The auth column is what the box shows after, and
// log the lines the reply adds to the log.
void TestHandoffWindow::handoffsOfARepliesOtherwiseIgnored_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QStringList>("log");
    const QByteArray handoff = HandoffTo(kMe, "UAL3").toLatin1() + '\n';
    const QString killed = QStringLiteral("Received mandatory disconnect command from the server.");
    // Read after Disconnect, the reply's AUTH and LIST are ignored, so the box keeps T1 and
    // AtcList keeps SHANWICK first.
    QTest::newRow("after Disconnect") << "disconnect" << "AUTH||T2\nLIST||X||\n" + handoff << "T1" << QStringList{};
    QTest::newRow("before a KILL line") << "" << "AUTH||T2\n" + handoff + "KILL||now\n" << "T2" << QStringList{killed};
    // AUTH T2 comes before the KILL and is taken; AUTH T3 comes after it and is not, yet the
    // HANDOFF line after the KILL is still stored.
    QTest::newRow("after a KILL line") << "" << "AUTH||T2\nKILL||now\nAUTH||T3\n" + handoff << "T2"
                                       << QStringList{killed};
    QTest::newRow("past the hour") << "hour" << "AUTH||T2\n" + handoff << "T1"
                                   << QStringList{"Network disconnect: exceed max connect time"};
}

// The service relays a handoff once: a good reply whose other lines are no
// longer carried out still stores its flights.
void TestHandoffWindow::handoffsOfARepliesOtherwiseIgnored()
{
    QFETCH(QString, when);
    QFETCH(QByteArray, body);
    QFETCH(QString, auth);
    QFETCH(QStringList, log);
    const auto form = OnLineForm();
    form->TimerServer_Timer();
    m_clock->Advance(61);
    form->TimerServer_Timer();
    // The keep-alive sent at the second tick; its answer arrives only after the event the row
    // chooses has happened.
    const QString keepAlive = TakeRequest(form->adlPingServer);
    if (when == QLatin1String("disconnect"))
        form->cmdNetworkConnect_Click();
    if (when == QLatin1String("hour"))
        m_clock->Advance(3600);
    const QStringList logBefore = LogLines();
    const QString shown = form->txtNetworkData->toPlainText();

    form->adlPingServer_Finished(CompleteRead(keepAlive, body));
    const FlightRecord &slot = form->Flights[2];
    QCOMPARE(slot.Callsign, QStringLiteral("UAL3"));
    QCOMPARE(slot.HandoffState, HandoffPending);
    QCOMPARE(slot.HandoffPeer, QStringLiteral("SHANWICK"));
    QVERIFY(ListLines(form->listHistory).contains(QStringLiteral("UAL3 received from SHANWICK")));
    QCOMPARE(LogLines().mid(logBefore.size()), log);
    QVERIFY(!form->Connected);
    QCOMPARE(form->txtNetworkAuth->text(), auth);
    if (!when.isEmpty()) { // nothing else of the reply is read
        // Only the log-on reply was counted, and AtcList still holds the log-on's LIST.
        QCOMPARE(form->AtcList[0], QStringLiteral("SHANWICK"));
        QCOMPARE(form->ReplyCount, 1);
    }
    if (when == QLatin1String("disconnect"))
        QCOMPARE(form->txtNetworkData->toPlainText(), shown);
    // One more tick after the reply leaves the button offering Connect, so the console stays off.
    form->TimerServer_Timer();
    QCOMPARE(form->cmdNetworkConnect->text(), QStringLiteral("Connect"));
}

// Disconnect pressed while the keep-alive's answer is on its way: its progress
// leaves the text box alone, its handoff is stored, the reply is not counted,
// and the console stays off.
void TestHandoffWindow::lateReplyThroughTheServer()
{
    // The server holds its reply to the keep-alive until releaseHeld, so the request goes out over
    // real HTTP and QTRY waits for it to arrive and, after release, for the flight to be stored.
    const auto form = OnLineForm();
    m_server->setReply(QStringLiteral("/Vardel/cgi-php/clientservice.php"),
                       TestHttpReply{200, "OK", ReplyWith({HandoffTo(kMe, "UAL3")}), {}, TestHttpReply::Mode::Held});
    form->TimerServer_Timer();
    m_clock->Advance(61);
    form->TimerServer_Timer();
    QTRY_COMPARE(m_server->heldCount(), 1);
    const int32_t replies = form->ReplyCount;
    // The reply count is taken before Disconnect, so the late reply must leave it as it was.
    form->cmdNetworkConnect->click();
    const QString shown = form->txtNetworkData->toPlainText();
    m_server->releaseHeld();
    QTRY_COMPARE(form->Flights[2].Callsign, QStringLiteral("UAL3"));
    QCOMPARE(form->ReplyCount, replies);
    QCOMPARE(form->Flights[2].HandoffState, HandoffPending);
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("UAL3 received from SHANWICK"));
    QCOMPARE(form->txtNetworkData->toPlainText(), shown);
    QVERIFY(!form->Connected);
    form->TimerServer_Timer();
    // The lamp is checked at the next tick, after the late reply has been handled.
    QCOMPARE(form->shpNetworkStatus->FillColor(), BgrColor(0x0000FF));
}

// The lists stay free until the log-on is answered; the keep-alives then send
// the track chosen meanwhile, and the service addresses handoffs to that id.
void TestHandoffWindow::handoffAddressedToTheIdTheKeepAlivesSend()
{
    // The timer ticks once before the first track row is chosen. Row 1 is chosen while the log-on
    // is on its way; the log-on's answer still sets the id of row 0, but the next keep-alive names
    // VARDEL SOUTH.
    const auto form = MakeForm();
    form->TimerServer_Timer();
    form->listNetworkTrack->setCurrentRow(0);
    form->cmdNetworkConnect_Click();
    const QString logOn = TakeRequest(form->adlPingServer);
    form->TimerServer_Timer();
    form->listNetworkTrack->setCurrentRow(1);
    form->adlPingServer_Finished(CompleteRead(logOn, "AUTH||T1\nLIST||VARDEL NORTH||SHANWICK||\n"));
    QCOMPARE(form->MyFacilityId, kMe);
    m_clock->Advance(61);
    form->TimerServer_Timer();
    const QString keepAlive = TakeRequest(form->adlPingServer);
    QVERIFY(keepAlive.contains(QStringLiteral("fcid=VARDEL%20SOUTH&")));

    // Handoffs to the keep-alive's id and to the log-on's id are both stored, in slots 0 and 1
    // since this form holds no flights; the one to SHANWICK is refused.
    form->adlPingServer_Finished(CompleteRead(keepAlive, ReplyWith({HandoffTo("VARDEL SOUTH", "UAL3"),
                                                                    HandoffTo(kMe, "AFR4"),
                                                                    HandoffTo("SHANWICK", "KLM5")})));
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("UAL3"));
    QCOMPARE(form->Flights[1].Callsign, QStringLiteral("AFR4")); // the log-on's id, since the log-on
    QVERIFY(!form->Flights[2].InUse());
    QCOMPARE(ListLines(form->listHistory).last(),
             QStringLiteral("UNABLE HANDOFF KLM5 FROM SHANWICK: ADDRESSED TO SHANWICK"));

    // A new log-on forgets the ids of the one before.
    form->TimerServer_Timer();
    form->cmdNetworkConnect_Click();
    form->TimerServer_Timer();
    form->listNetworkTrack->setCurrentRow(2);
    form->cmdNetworkConnect_Click();
    const QString second = TakeRequest(form->adlPingServer);
    form->adlPingServer_Finished(CompleteRead(second, ReplyWith({HandoffTo(kMe, "DAL6")})));
    QVERIFY(!form->Flights[2].InUse());
}

// "AB|" is sent as "AB": the confirmation marks the flight sent, not a flight "AB".
void TestHandoffWindow::confirmationMarksOnlyTheFlightSent()
{
    // "AB|" in slot 2 and "AB" in slot 3 would meet under one callsign if the answer matched by
    // the callsign sent rather than by the flight.
    const auto form = OnLineForm();
    StoreFlight(form->Flights, 2, SampleFlight(QStringLiteral("AB|"), HandoffNone));
    StoreFlight(form->Flights, 3, SampleFlight(QStringLiteral("AB"), HandoffNone));
    const QString url = SendHandoff(*form, QStringLiteral("AB|"), QStringLiteral("SHANWICK"));
    QCOMPARE(form->LastHandoffMsg.split(QStringLiteral("||")).at(3), QStringLiteral("AB"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->adlHandoff_Finished(CompleteRead(url, "RXOK\n"));
    QCOMPARE(form->Flights[2].HandoffState, HandoffSent);
    QCOMPARE(form->Flights[3].HandoffState, HandoffNone);

    // Deleted and its slot taken by a flight of that callsign: nothing is marked.
    const QString again = SendHandoff(*form, QStringLiteral("AB"), QStringLiteral("SANTA MARIA"));
    form->ClearFlightSlot(3);
    StoreFlight(form->Flights, 3, SampleFlight(QStringLiteral("XY"), HandoffNone));
    form->adlHandoff_Finished(CompleteRead(again, "RXOK\n"));
    QCOMPARE(form->Flights[3].HandoffState, HandoffNone);
    QCOMPARE(ListLines(form->listHistory).last(),
             QStringLiteral("HANDOFF/AB/SANTA MARIA CONFIRMED, FLIGHT NO LONGER HELD"));
}

// A received callsign with a TAB is held as a save writes it, so it cannot
// stand beside the flight it becomes after a reload.
void TestHandoffWindow::receivedCallsignIsHeldAsSaved()
{
    // DUP with a TAB is refused because "DUP 1" is already held, while NEW with CR and LF is
    // stored as "NEW  2", each of the two characters held as a blank, so a later "NEW  2" is
    // refused too.
    const auto form = OnLineForm();
    StoreFlight(form->Flights, 2, SampleFlight(QStringLiteral("DUP 1"), HandoffNone));
    form->ReceiveHandoff(RawHandoffTo(kMe, "DUP\t1"));
    QVERIFY(!form->Flights[3].InUse());
    form->ReceiveHandoff(RawHandoffTo(kMe, "NEW\r\n2"));
    form->ReceiveHandoff(RawHandoffTo(kMe, "NEW  2"));
    QCOMPARE(form->Flights[3].Callsign, QStringLiteral("NEW  2"));
    QVERIFY(!form->Flights[4].InUse());

    // Writing and reading back the session file gives four distinct callsigns, so no received
    // flight becomes a duplicate after a reload.
    auto reloaded = std::make_unique<FlightTable>();
    LoadSessionBytes(*reloaded, SessionFileBytes(form->Flights));
    QStringList callsigns;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if ((*reloaded)[slot].InUse())
            callsigns.append((*reloaded)[slot].Callsign);
    }
    QCOMPARE(callsigns, (QStringList{"BAW1", "DLH2", "DUP 1", "NEW  2"}));
}

// Opening the flight, its list lines and the session file see the fields as held.
void TestHandoffWindow::hugeReceivedFieldsAreCut()
{
    // Notes of 256K characters and a plan of 1M come in one HANDOFF line; each is held at
    // MaxHeldFieldCharacters, and the transfers lines and session file stay within small multiples
    // of that limit.
    const auto form = OnLineForm();
    FlightRecord flight = SampleFlight(QStringLiteral("UAL3"), HandoffNone);
    flight.Notes = QString(256 * 1024, QLatin1Char('R'));
    flight.Fplan = QString(1024 * 1024, QLatin1Char('P'));
    m_clock->Advance(61);
    form->TimerServer_Timer();
    const QStringList logBefore = LogLines();
    form->adlPingServer_Finished(CompleteRead(
        TakeRequest(form->adlPingServer),
        ReplyWith({HandoffMessage(QStringLiteral("SHANWICK"), kMe, HandoffRecord(flight))})));
    QCOMPARE(form->Flights[2].Callsign, QStringLiteral("UAL3"));
    // The cut is told once, in the history and the log.
    const QString told = QStringLiteral("MESG/ UAL3 received from SHANWICK with fields cut to what the flight table holds");
    QCOMPARE(ListLines(form->listHistory).count(told), 1);
    QCOMPARE(LogLines().mid(logBefore.size()), QStringList{told});
    OpenCallsign(*form, QStringLiteral("UAL3"));
    QCOMPARE(form->txtNotes->toPlainText(), QString(MaxHeldFieldCharacters, QLatin1Char('R')));
    QCOMPARE(form->txtFplan->toPlainText(), QString(MaxHeldFieldCharacters, QLatin1Char('P')));
    form->cmdViewTransfers_Click();
    for (const QString &line : ListLines(form->listTransfers))
        QVERIFY(line.size() < 2 * MaxHeldFieldCharacters);
    QVERIFY(SessionFileBytes(form->Flights).size() < 4 * MaxHeldFieldCharacters);
}

// The first row confirms the first send before the second HANDOFF, the second leaves it
// unanswered. A confirmed flight gets a box on each press; an unanswered one gets no box and one
// history line for both presses.
void TestHandoffWindow::flightSentIsNotSentAgain_data()
{
    QTest::addColumn<QByteArray>("answer"); // of the first send; empty for none yet
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("history"); // what the second HANDOFF adds, once
    QTest::newRow("handed off and confirmed") << QByteArray("RXOK") << "BAW1 already handed off to SHANWICK" << "";
    QTest::newRow("first send not yet answered")
        << QByteArray() << ""
        << "MESG/ HANDOFF/BAW1/SANTA MARIA NOT SENT: HANDOFF TO SHANWICK NOT YET ANSWERED";
}

// Two answers would leave the flight pending on two consoles.
void TestHandoffWindow::flightSentIsNotSentAgain()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, box);
    QFETCH(QString, history);
    const auto form = OnLineForm();
    const QString first = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    if (!answer.isEmpty()) {
        m_dialogs.Answers.append(MsgAnswer::Ok);
        form->adlHandoff_Finished(CompleteRead(first, answer));
        QCOMPARE(form->Flights[0].HandoffState, HandoffSent);
    }
    const int boxes = m_dialogs.AskedBoxes.size();
    const QStringList historyBefore = ListLines(form->listHistory);
    const QString message = form->LastHandoffMsg;
    // Two presses prove the history line is said once while a box is asked each time.
    for (int press = 0; press < 2; ++press) {
        if (!box.isEmpty())
            m_dialogs.Answers.append(MsgAnswer::Ok);
        QCOMPARE(SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SANTA MARIA")), QString());
    }
    // Neither press built a new message: LastHandoffMsg still holds the first send.
    QCOMPARE(form->LastHandoffMsg, message);
    QCOMPARE(m_dialogs.AskedBoxes.size(), boxes + (box.isEmpty() ? 0 : 2));
    if (!box.isEmpty()) {
        QCOMPARE(m_dialogs.AskedBoxes.last().Text, box);
        QCOMPARE(m_dialogs.AskedBoxes.last().Title, QStringLiteral("Handoff"));
    }
    QCOMPARE(ListLines(form->listHistory).mid(historyBefore.size()),
             history.isEmpty() ? QStringList() : QStringList{history});
    if (!answer.isEmpty())
        return;
    // Answered, even by a failure, the flight may be sent again.
    m_dialogs.Answers.append(MsgAnswer::Ok);
    // A failed read counts as the answer: one Ok is queued for its box, and BAW1 can then be sent
    // again.
    form->adlHandoff_Finished(FailedRead(first, QStringLiteral("Connection refused")));
    QVERIFY(!SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SANTA MARIA")).isEmpty());
}

// BAW1 sent, then deleted; a BAW1 from another console takes its slot before
// the service's answer to the send arrives.
void TestHandoffWindow::confirmationNeverMarksAFlightReceivedSince()
{
    const auto form = OnLineForm();
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    // The queued Ok answers DELETE's box.
    m_dialogs.Answers.append(MsgAnswer::Ok);
    OpenCallsign(*form, QStringLiteral("BAW1"));
    form->cmdViewDelete_Click();
    // SANTA MARIA's BAW1 takes slot 0, pending, after the first BAW1 has gone.
    form->ReceiveHandoff(HandoffMessage(QStringLiteral("SANTA MARIA"), kMe,
                                        HandoffRecord(SampleFlight(QStringLiteral("BAW1"), HandoffNone))));
    QCOMPARE(form->Flights[0].HandoffState, HandoffPending);
    form->adlHandoff_Finished(CompleteRead(url, "RXOK\n"));
    QCOMPARE(form->Flights[0].HandoffState, HandoffPending);
    QCOMPARE(form->Flights[0].HandoffPeer, QStringLiteral("SANTA MARIA"));
    QCOMPARE(ListLines(form->listHistory).last(),
             QStringLiteral("HANDOFF/BAW1/SHANWICK CONFIRMED, FLIGHT NO LONGER HELD"));
}

// The deleted flight's report must not land on the flight that takes its slot.
void TestHandoffWindow::enterAfterDeleteLeavesTheReceivedFlight()
{
    // BAW1 is opened with a report typed and then deleted; UAL3, received next, takes slot 0.
    const auto form = OnLineForm();
    OpenCallsign(*form, QStringLiteral("BAW1"));
    form->txtWPT1->setText(QStringLiteral("5040"));
    form->txtNotes->setPlainText(QStringLiteral("DELETED FLIGHT'S NOTES"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdViewDelete_Click();
    form->ReceiveHandoff(HandoffTo(kMe, "UAL3"));
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("UAL3"));
    const FlightRecord received = form->Flights[0];
    const QStringList logBefore = LogLines();
    const int historyLines = form->listHistory->count();

    // Form_KeyPress takes the key through a variable, so the Enter code 13 goes in through enter.
    int enter = 13;
    form->Form_KeyPress(enter);
    form->cmdPositionReport_Click(); // the panel's OK, still on the slot
    // UAL3 keeps every field and stays pending, and neither Enter nor OK adds to history or log.
    QCOMPARE(RecordFields(form->Flights[0]), RecordFields(received));
    QCOMPARE(form->Flights[0].HandoffState, HandoffPending);
    QCOMPARE(form->listHistory->count(), historyLines);
    QCOMPARE(LogLines(), logBefore);
}

void TestHandoffWindow::staleRepliesOnlyHandOver_data()
{
    QTest::addColumn<QString>("since"); // what came between the keep-alive and its answer
    QTest::newRow("Disconnect and a log-on as VARDEL SOUTH") << "log-on";
    QTest::newRow("a later keep-alive's KILL") << "kill";
}

// A keep-alive sent as VARDEL NORTH is answered late: its AUTH, LIST and count
// no longer belong to the log-on, but its handoff is the only copy there is.
void TestHandoffWindow::staleRepliesOnlyHandOver()
{
    // The stale keep-alive goes out as VARDEL NORTH with T1 and is answered only after the row's
    // event.
    QFETCH(QString, since);
    const auto form = OnLineForm();
    m_clock->Advance(61);
    form->TimerServer_Timer();
    const QString stale = TakeRequest(form->adlPingServer);
    form->TimerServer_Timer();
    if (since == QLatin1String("log-on")) {
        // Disconnect, a tick, track row 1 and a new log-on answered with T7 and a LIST for VARDEL
        // SOUTH.
        form->cmdNetworkConnect_Click();
        form->TimerServer_Timer();
        form->listNetworkTrack->setCurrentRow(1);
        form->cmdNetworkConnect_Click();
        form->adlPingServer_Finished(
            CompleteRead(TakeRequest(form->adlPingServer), "AUTH||T7\nLIST||VARDEL SOUTH||GANDER||\n"));
    } else {
        m_clock->Advance(61);
        form->TimerServer_Timer();
        // A later keep-alive's reply carries KILL, which takes the console off.
        form->adlPingServer_Finished(CompleteRead(TakeRequest(form->adlPingServer), "AUTH||T1\nKILL||now\n"));
    }
    form->TimerServer_Timer();
    // Everything the stale reply must leave alone is recorded here and compared after it.
    const bool connected = form->Connected;
    const QString auth = form->txtNetworkAuth->text();
    const auto atcList = form->AtcList;
    const int32_t replies = form->ReplyCount;
    const QString shown = form->txtNetworkData->toPlainText();
    const QColor lamp = form->shpNetworkStatus->FillColor();

    // The progress record names the stale request, so the form must see it as that keep-alive's
    // progress and leave the text box alone.
    AsyncReadRecord progress;
    progress.PropertyName = stale;
    form->adlPingServer_Progress(50, progress);
    form->adlPingServer_Finished(
        CompleteRead(stale, ReplyWith({HandoffTo(kMe, "UAL3"), QStringLiteral("VERSION||2")}) + "AUTH||T2\n"));
    form->TimerServer_Timer();
    QCOMPARE(form->Connected, connected);
    QCOMPARE(form->txtNetworkAuth->text(), auth);
    QCOMPARE(form->AtcList, atcList);
    QCOMPARE(form->ReplyCount, replies);
    QCOMPARE(form->txtNetworkData->toPlainText(), shown);
    QCOMPARE(form->shpNetworkStatus->FillColor(), lamp);
    QVERIFY(!ListLines(form->listHistory).contains(QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE")));
    QCOMPARE(form->Flights[2].Callsign, QStringLiteral("UAL3"));
    QCOMPARE(form->Flights[2].HandoffState, HandoffPending);
    if (since != QLatin1String("log-on"))
        return;
    // The next keep-alive goes as the new log-on, with its own authorisation.
    m_clock->Advance(61);
    form->TimerServer_Timer();
    const QString next = TakeRequest(form->adlPingServer);
    QVERIFY(next.contains(QStringLiteral("fcid=VARDEL%20SOUTH&")));
    QVERIFY(next.contains(QStringLiteral("&auth=T7&")));
}

// A name from outside holding ESC or NUL is held with "?" in their place, and
// every line that names it shows it so.
void TestHandoffWindow::controlCharactersNeverReachHistoryOrLog()
{
    // ESC sits inside the callsign and NUL inside the sender's name; both come in through
    // RawHandoffTo and a text replace, so nothing cleans them before ReceiveHandoff.
    const auto form = OnLineForm();
    const QString callsign = QStringLiteral("EV\x1b[31mIL");
    QString line = RawHandoffTo(kMe, callsign);
    line.replace(QStringLiteral("HANDOFF||SHANWICK||"), QStringLiteral("HANDOFF||SHAN") + QChar(0) +
                                                            QStringLiteral("WICK||"));
    const QStringList logBefore = LogLines();
    const int historyBefore = form->listHistory->count();
    form->ReceiveHandoff(line);
    const FlightRecord &flight = form->Flights[2];
    QCOMPARE(flight.Callsign, QStringLiteral("EV?[31mIL"));
    QCOMPARE(flight.HandoffPeer, QStringLiteral("SHAN?WICK"));

    // Accepted, reported, handed on, confirmed and deleted.
    OpenCallsign(*form, flight.Callsign);
    form->lblHandoffData_Click();
    OpenCallsign(*form, flight.Callsign);
    form->txtWPT1->setText(QStringLiteral("5040"));
    form->cmdPositionReport_Click();
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->adlHandoff_Finished(CompleteRead(SendHandoff(*form, flight.Callsign, QStringLiteral("SANTA MARIA")), "RXOK"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdViewDelete_Click();

    // History lines and log lines added since the handoff are checked together, down to each
    // character: none below 0x20 and none equal to 0x7F.
    const QStringList written = ListLines(form->listHistory).mid(historyBefore) + LogLines().mid(logBefore.size());
    QVERIFY(written.join('\n').contains(QStringLiteral(" DEL/ EV?[31mIL")));
    for (const QString &text : written) {
        for (const QChar c : text)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(text));
    }
}

// "ab|" is held as a save writes it, "AB": a received "AB" is then the same
// callsign, and a save and reload never gives two flights "AB".
void TestHandoffWindow::typedAndReceivedCallsignsHeldAlike()
{
    // A typed "ab|" is stored in slot 2 as "AB", so a received AB is refused as held.
    const auto form = OnLineForm();
    form->cmdNew_Click();
    form->txtFlightnum->setText(QStringLiteral("ab|"));
    form->cmdNewFlightPlan_Click();
    QCOMPARE(form->Flights[2].Callsign, QStringLiteral("AB"));
    form->ReceiveHandoff(HandoffTo(kMe, "AB"));
    QVERIFY(!form->Flights[3].InUse());
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("UNABLE HANDOFF AB FROM SHANWICK: callsign held"));
    // Typed again in another form of the same held callsign: a duplicate.
    m_dialogs.Answers.append(MsgAnswer::Ok);
    // "AB||" typed is held as AB too, and is refused as a duplicate with a box.
    form->cmdNew_Click();
    form->txtFlightnum->setText(QStringLiteral("AB||"));
    form->cmdNewFlightPlan_Click();
    QCOMPARE(m_dialogs.AskedBoxes.last().Text, QStringLiteral("UNABLE DUPLICATE ENTRY: AB"));

    // After a save and reload exactly one flight is called AB.
    auto reloaded = std::make_unique<FlightTable>();
    LoadSessionBytes(*reloaded, SessionFileBytes(form->Flights));
    int ab = 0;
    for (int slot = 0; slot < UsableSlots; ++slot)
        ab += (*reloaded)[slot].Callsign == QLatin1String("AB") ? 1 : 0;
    QCOMPARE(ab, 1);
}

void TestHandoffWindow::panelsGiveTheFocusToTheScratchpad_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("handoff cancelled") << "handoff cancel";
    QTest::newRow("handoff confirmed") << "handoff confirmed";
    QTest::newRow("feedback cancelled") << "feedback cancel";
    QTest::newRow("feedback sent") << "feedback send";
}

// The next key after a panel hides never lands in SERVER AUTH.
void TestHandoffWindow::panelsGiveTheFocusToTheScratchpad()
{
    // ShowActive makes the form the active window, so focus is real and keyClicks lands where
    // focus is. cmdNetwork_Click shows the network panel, whose SERVER AUTH box must not take the
    // key.
    QFETCH(QString, panel);
    const auto form = OnLineForm();
    QVERIFY(ShowActive(*form));
    form->cmdNetwork_Click();
    QPushButton *button = nullptr;
    QString url;
    if (panel.startsWith(QLatin1String("handoff"))) {
        OpenCallsign(*form, QStringLiteral("BAW1"));
        form->cmdHandoff_Click();
        form->listHandoff->setCurrentRow(0);
        button = panel.endsWith(QLatin1String("cancel")) ? form->cmdHandoffCancel : form->cmdHandoffOK;
    } else {
        form->mnuDidovBeta->trigger();
        button = panel.endsWith(QLatin1String("cancel")) ? form->cmdBetaReportCancel : form->cmdBetaReportSend;
    }
    // One Ok is queued for whichever box the path asks: the confirmation box or the feedback one.
    m_dialogs.Answers.append(MsgAnswer::Ok);
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    // The confirmed row answers the send with RXOK, which hides the panel.
    if (panel == QLatin1String("handoff confirmed"))
        form->adlHandoff_Finished(CompleteRead(TakeRequest(form->adlHandoff), "RXOK"));
    QVERIFY(form->frameHandoff->isHidden());
    QVERIFY(form->frameBetaTesters->isHidden());
    QCOMPARE(form->focusWidget(), form->txt_scratchpad);
    QTest::keyClicks(form->focusWidget(), QStringLiteral("x"));
    // The typed x went to the scratchpad, so the box still holds T1.
    QCOMPARE(form->txtNetworkAuth->text(), QStringLiteral("T1"));
}

// Each row is one keep-alive reply. history gives the first and last lines added, added and logged
// count lines, shownFromEnd gives the line selected, and held the slots in use after.
void TestHandoffWindow::oneReplyOfManyLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("fullTable");
    QTest::addColumn<QStringList>("history"); // first and last lines added
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("shownFromEnd"); // the line selected, counted back from the newest; -1 none of them
    QTest::addColumn<int>("held");
    constexpr int Many = 10000;
    const QString full = QStringLiteral("UNABLE HANDOFF UAL3 FROM SHANWICK: FLIGHT TABLE FULL");
    // 10,000 copies of one line into a full table give one line with its count, logged and
    // selected.
    QTest::newRow("one handoff 10,000 times, table full")
        << QStringList(Many, HandoffTo(kMe, "UAL3")) << true << QStringList{full + " (10000 TIMES)"} << 1 << 1 << 0 << UsableSlots;
    // The first copy is stored and its 9,999 repeats add nothing, so one unlogged line is added
    // and the selection stays where it was.
    QTest::newRow("one handoff 10,000 times, stored once")
        << QStringList(Many, HandoffTo(kMe, "UAL3")) << false << QStringList{"UAL3 received from SHANWICK"} << 1 << 0 << -1
        << 3;
    QTest::newRow("one handoff of a callsign held here 10,000 times")
        << QStringList(Many, HandoffTo(kMe, "BAW1")) << false
        << QStringList{"UNABLE HANDOFF BAW1 FROM SHANWICK: callsign held (10000 TIMES)"} << 1 << 1 << 0 << 2;
    QTest::newRow("one misaddressed handoff 10,000 times")
        << QStringList(Many, HandoffTo("GANDER", "X1")) << false
        << QStringList{"UNABLE HANDOFF X1 FROM SHANWICK: ADDRESSED TO GANDER (10000 TIMES)"} << 1 << 1 << 0 << 2;
    QStringList inTurn;
    for (int i = 0; i < Many / 2; ++i)
        inTurn << HandoffTo(kMe, "A1") << HandoffTo("GANDER", "X1");
    // In turn, A1 is stored once and X1's 5,000 refusals come as one line with their count.
    QTest::newRow("two handoffs repeated in turn")
        << inTurn << false
        << QStringList{"A1 received from SHANWICK", "UNABLE HANDOFF X1 FROM SHANWICK: ADDRESSED TO GANDER (5000 TIMES)"}
        << 2 << 1 << 0 << 3;
    QStringList misaddressed;
    QStringList flights;
    for (int i = 0; i < Many; ++i) {
        misaddressed.append(HandoffTo("GANDER", QStringLiteral("F%1").arg(i)));
        flights.append(HandoffTo(kMe, QStringLiteral("F%1").arg(i)));
    }
    const QString misaddressedLine = QStringLiteral(
        "UNABLE HANDOFF F0 FROM SHANWICK: ADDRESSED TO GANDER (10000 TIMES: F0, F1, F2, F3, F4)");
    // Different callsigns refused for one reason give one line that names the first of them, F0,
    // and lists five names.
    QTest::newRow("10,000 flights misaddressed")
        << misaddressed << false << QStringList{misaddressedLine, misaddressedLine} << 1 << 1 << 0 << 2;
    // BAW1, DLH2 and F0 to F997 fill the table, giving 998 received lines; F998 to F9999, 10,000
    // minus 998 or 9,002 flights, are refused in one line, for 999 lines in all.
    QTest::newRow("10,000 flights, room for 998")
        << flights << false
        << QStringList{"F0 received from SHANWICK",
                       "UNABLE HANDOFF F998 FROM SHANWICK: FLIGHT TABLE FULL (9002 TIMES: F998, F999, F1000, F1001, F1002)"}
        << 999 << 1 << 0 << UsableSlots;
    // VERSION lines are folded into one counted line, not logged, and leave the selection alone.
    QTest::newRow("10,000 VERSION lines")
        << QStringList(Many, QStringLiteral("VERSION||2")) << false
        << QStringList{"NEW VERSION OF SOFTWARE IS AVAILABLE (10000 TIMES)", "NEW VERSION OF SOFTWARE IS AVAILABLE (10000 TIMES)"}
        << 1 << 0 << -1 << 2;
    // The refusal comes first and two received lines follow it; the refusal stays selected, two
    // lines back from the newest, and is the one line logged.
    QTest::newRow("a report, then flights stored below it")
        << QStringList{HandoffTo("GANDER", "X1"), HandoffTo(kMe, "A1"), HandoffTo(kMe, "A2")} << false
        << QStringList{"UNABLE HANDOFF X1 FROM SHANWICK: ADDRESSED TO GANDER", "A2 received from SHANWICK"} << 3 << 1
        << 2 << 4;
}

// Every line of a huge reply is accounted for, and what many lines say is
// said once: the same line with its count, a refusal with its first names.
void TestHandoffWindow::oneReplyOfManyLines()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, fullTable);
    QFETCH(QStringList, history);
    QFETCH(int, added);
    QFETCH(int, logged);
    QFETCH(int, shownFromEnd);
    QFETCH(int, held);
    const auto form = OnLineForm();
    // Giving every slot a callsign fills the table before the reply comes.
    if (fullTable) {
        for (int slot = 0; slot < UsableSlots; ++slot)
            form->Flights[slot].Callsign = QStringLiteral("H%1").arg(slot);
    }
    const int before = form->listHistory->count();
    const int shownBefore = form->listHistory->currentRow();
    const QStringList logBefore = LogLines();
    m_clock->Advance(61);
    form->TimerServer_Timer();
    form->adlPingServer_Finished(CompleteRead(TakeRequest(form->adlPingServer), ReplyWith(lines)));

    const QStringList after = ListLines(form->listHistory).mid(before);
    QCOMPARE(after.size(), added);
    QCOMPARE(after.first(), history.first());
    QCOMPARE(after.last(), history.last());
    QCOMPARE(LogLines().size() - logBefore.size(), logged);
    // When every added line is logged, the last one logged must be the last added.
    if (logged == added)
        QCOMPARE(LogLines().last(), history.last());
    QCOMPARE(form->listHistory->currentRow(),
             shownFromEnd < 0 ? shownBefore : form->listHistory->count() - 1 - shownFromEnd);
    int inUse = 0;
    for (int slot = 0; slot < UsableSlots; ++slot)
        inUse += form->Flights[slot].InUse() ? 1 : 0;
    QCOMPARE(inUse, held);
}

// A flight received and not yet accepted, handed on: the answer marks it sent
// like any other, so that one console alone holds it.
void TestHandoffWindow::answerMarksAPendingFlightHandedOn()
{
    // UAL3 is handed on to SANTA MARIA while still pending, never accepted here.
    const auto form = OnLineForm();
    form->ReceiveHandoff(HandoffTo(kMe, "UAL3"));
    QCOMPARE(form->Flights[2].HandoffState, HandoffPending);
    const QString url = SendHandoff(*form, QStringLiteral("UAL3"), QStringLiteral("SANTA MARIA"));
    QVERIFY(!url.isEmpty());
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->adlHandoff_Finished(CompleteRead(url, "RXOK"));
    QCOMPARE(form->Flights[2].HandoffState, HandoffSent);
    QCOMPARE(form->Flights[2].HandoffPeer, QStringLiteral("SANTA MARIA"));
    QCOMPARE(m_dialogs.AskedBoxes.last().Text,
             QStringLiteral("UAL3 -to-> SANTA MARIA\r\nFlight data was submitted to server and saved in your TQL"));
    // The answer finds the flight it sent, so no NO LONGER HELD line is written.
    QVERIFY(!ListLines(form->listHistory).join('\n').contains(QStringLiteral("NO LONGER HELD")));
}

void TestHandoffWindow::handBackBeforeTheAnswer_data()
{
    QTest::addColumn<QString>("sentTo");
    QTest::addColumn<bool>("handedBack");
    QTest::newRow("the line comes from the target of the send") << "SHANWICK" << true;
    QTest::newRow("the line comes from another console") << "SANTA MARIA" << false;
}

// BAW1 is sent and the answer is late; a HANDOFF line for BAW1 comes first. From
// the console it was sent to, the line proves the send was taken: BAW1 comes
// back into its slot as a new flight, and the late answer marks nothing.
void TestHandoffWindow::handBackBeforeTheAnswer()
{
    // BAW1 is sent to SHANWICK or SANTA MARIA, and a BAW1 from SHANWICK then arrives before the
    // answer.
    QFETCH(QString, sentTo);
    QFETCH(bool, handedBack);
    const auto form = OnLineForm();
    const uint64_t sentSerial = form->Flights[0].Serial;
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), sentTo);
    FlightRecord back = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    back.Notes = QStringLiteral("BACK FROM SHANWICK");
    form->ReceiveHandoff(HandoffMessage(QStringLiteral("SHANWICK"), kMe, HandoffRecord(back)));
    // From the target the line replaces slot 0 with a new pending flight, with a serial other than
    // the one sent; from anyone else it is refused as held, and slot 2 stays free either way.
    QCOMPARE(ListLines(form->listHistory).last(), handedBack ? QStringLiteral("BAW1 received from SHANWICK")
                                                             : QStringLiteral("UNABLE HANDOFF BAW1 FROM SHANWICK: callsign held"));
    QCOMPARE(form->Flights[0].HandoffState, handedBack ? HandoffPending : HandoffNone);
    QCOMPARE(form->Flights[0].Serial != sentSerial, handedBack);
    QVERIFY(!form->Flights[2].InUse());

    // Only a marked flight gets a box, so Ok is queued only when the answer is to mark BAW1 sent.
    if (!handedBack)
        m_dialogs.Answers.append(MsgAnswer::Ok);
    form->adlHandoff_Finished(CompleteRead(url, "RXOK"));
    QCOMPARE(form->Flights[0].HandoffState, handedBack ? HandoffPending : HandoffSent);
    // The returned flight keeps the notes it came back with; otherwise the sample's own notes
    // remain.
    QCOMPARE(form->Flights[0].Notes, handedBack ? back.Notes : QStringLiteral("NOTE BAW1"));
    if (handedBack)
        QCOMPARE(ListLines(form->listHistory).last(),
                 QStringLiteral("HANDOFF/BAW1/SHANWICK CONFIRMED, FLIGHT NO LONGER HELD"));
}

// Columns: the change after HANDOFF for BAW1, whether the panel is still open, the box OK then
// asks, and the flight OK then sends.
void TestHandoffWindow::handoffPanelBelongsToTheOpenFlight_data()
{
    QTest::addColumn<QString>("since"); // what the controller did after pressing Handoff for BAW1
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<QString>("box"); // what HANDOFF then says, if anything
    QTest::addColumn<QString>("sent"); // the flight HANDOFF then sends, if any
    QTest::newRow("CANCEL, NEW and KLM7 typed") << "new" << false << "" << "";
    QTest::newRow("CANCEL") << "cancel" << false << "" << "";
    QTest::newRow("DELETE") << "delete" << false << "" << "";
    // Opening DLH2 closes the panel, yet OK pressed all the same sends DLH2, the flight now open.
    QTest::newRow("DLH2 opened") << "open another" << false << "" << "DLH2";
    QTest::newRow("Disconnect") << "disconnect" << true << "Not connected to server" << "";
    // A report keeps the panel open, and the send carries the reported 5040 in field index 4.
    QTest::newRow("a report over 5040") << "report" << true << "" << "BAW1";
}

// Whatever ends or changes the flight open in the entry panel closes the panel;
// HANDOFF sends the open flight as its slot holds it, and nothing while logged off.
void TestHandoffWindow::handoffPanelBelongsToTheOpenFlight()
{
    QFETCH(QString, since);
    QFETCH(bool, panelOpen);
    QFETCH(QString, box);
    QFETCH(QString, sent);
    const auto form = OnLineForm();
    OpenCallsign(*form, QStringLiteral("BAW1"));
    form->cmdHandoff_Click();
    form->listHandoff->setCurrentRow(0);
    if (since == QLatin1String("new")) {
        form->cmdCancelNewFlightPlan_Click();
        form->cmdNew_Click();
        form->txtFlightnum->setText(QStringLiteral("KLM7"));
    } else if (since == QLatin1String("cancel")) {
        form->cmdCancelNewFlightPlan_Click();
    } else if (since == QLatin1String("delete")) {
        m_dialogs.Answers.append(MsgAnswer::Ok);
        form->cmdViewDelete_Click();
    } else if (since == QLatin1String("open another")) {
        OpenCallsign(*form, QStringLiteral("DLH2"));
    } else if (since == QLatin1String("disconnect")) {
        form->cmdNetworkConnect_Click();
    } else {
        form->txtWPT1->setText(QStringLiteral("5040"));
        form->cmdPositionReport_Click();
    }
    QCOMPARE(!form->frameHandoff->isHidden(), panelOpen);
    const int boxes = m_dialogs.AskedBoxes.size();
    if (!box.isEmpty())
        m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdHandoffOK_Click(); // pressed all the same

    QCOMPARE(m_dialogs.AskedBoxes.size(), boxes + (box.isEmpty() ? 0 : 1));
    if (!box.isEmpty())
        QCOMPARE(m_dialogs.AskedBoxes.last().Text, box);
    QCOMPARE(form->adlHandoff->CurrentDownloads().size(), sent.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        return;
    // The message must match one built from the slot as it stands now, after any report.
    const int slot = FindFirstSlot(form->Flights, sent);
    QCOMPARE(form->LastHandoffMsg, HandoffMessage(kMe, QStringLiteral("SHANWICK"), HandoffRecord(form->Flights[slot])));
    if (since == QLatin1String("report"))
        QCOMPARE(form->LastHandoffMsg.split(QStringLiteral("||")).at(4), QStringLiteral("5040"));
}

// Columns: what became of BAW1's slot while the report was typed, and the one history line Enter
// and OK then add.
void TestHandoffWindow::reportOnAFlightChangedSinceOpened_data()
{
    QTest::addColumn<QString>("since"); // what became of BAW1's slot while the report was typed
    QTest::addColumn<QString>("told");
    const QString changed = QStringLiteral("MESG/ OPR/ BAW1 NOT DONE: FLIGHT CHANGED SINCE IT WAS OPENED");
    QTest::newRow("the sent copy handed back") << "handed back" << changed;
    QTest::newRow("deleted, BAW1 entered again") << "entered again" << changed;
    QTest::newRow("nothing") << "" << "";
}

// A report lands only on the flight opened: a hand-back, or a flight entered
// again into the slot, is another flight, and keeps what it holds.
void TestHandoffWindow::reportOnAFlightChangedSinceOpened()
{
    QFETCH(QString, since);
    QFETCH(QString, told);
    const auto form = OnLineForm();
    // BAW1 is first handed off and confirmed, so the flight opened below is the sent copy.
    if (since == QLatin1String("handed back")) {
        m_dialogs.Answers.append(MsgAnswer::Ok);
        form->adlHandoff_Finished(
            CompleteRead(SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK")), "RXOK"));
    }
    OpenCallsign(*form, QStringLiteral("BAW1"));
    form->txtFplan->setPlainText(QStringLiteral("STALE ROUTE"));
    form->txtNotes->setPlainText(QStringLiteral("STALE NOTES"));
    // SHANWICK hands BAW1 back into slot 0 with a new route and notes.
    if (since == QLatin1String("handed back")) {
        FlightRecord back = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
        back.Fplan = QStringLiteral("NEW ROUTE");
        back.Notes = QStringLiteral("NEW NOTES");
        form->ReceiveHandoff(HandoffMessage(QStringLiteral("SHANWICK"), kMe, HandoffRecord(back)));
    } else if (since == QLatin1String("entered again")) {
        // BAW1 deleted and stored again in slot 0 with new notes.
        form->ClearFlightSlot(0);
        StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
        form->Flights[0].Notes = QStringLiteral("NEW NOTES");
    }
    // A copy of the slot after the change, to show Enter and OK leave it as it is.
    const FlightRecord held = form->Flights[0];
    const int historyLines = form->listHistory->count();
    int enter = 13;
    form->Form_KeyPress(enter);
    form->cmdPositionReport_Click(); // pressed again: said once

    // With nothing changed, the typed notes reach BAW1.
    if (told.isEmpty()) {
        QCOMPARE(form->Flights[0].Notes, QStringLiteral("STALE NOTES"));
        return;
    }
    QCOMPARE(RecordFields(form->Flights[0]), RecordFields(held));
    QCOMPARE(ListLines(form->listHistory).mid(historyLines), QStringList{told});
}

// Deleting another flight leaves the report being typed for the open one.
void TestHandoffWindow::deletingAnotherFlightKeepsTheReport()
{
    // A position is typed for BAW1 before DLH2 is deleted through the main list.
    const auto form = OnLineForm();
    OpenCallsign(*form, QStringLiteral("BAW1"));
    form->txtWPT1->setText(QStringLiteral("5040"));
    form->cmdList_Click();
    const QList<QListWidgetItem *> dlh2 = form->List1->findItems(QStringLiteral("DLH2"), Qt::MatchStartsWith);
    QCOMPARE(dlh2.size(), 1);
    form->List1->setCurrentItem(dlh2.first());
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdDelete_Click();
    QVERIFY(!form->Flights[1].InUse());
    int enter = 13;
    form->Form_KeyPress(enter);
    // Enter after the deletion still puts the typed position on BAW1.
    QCOMPARE(form->Flights[0].Wpt1, QStringLiteral("5040"));
}

// Generates a main that runs every test slot of TestHandoffWindow.
QTEST_MAIN(TestHandoffWindow)
#include "test_handoff_window.moc"
