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

const QString kMe = QStringLiteral("VARDEL NORTH");

QDateTime Local(const QTime &time)
{
    return PlainDateTime(QDate(2026, 12, 14), time);
}

// A good keep-alive reply carrying the lines given.
QByteArray ReplyWith(const QStringList &lines)
{
    QByteArray body = "AUTH||T1\nLIST||VARDEL NORTH||SHANWICK||\n";
    for (const QString &line : lines)
        body += line.toLatin1() + '\n';
    return body;
}

QString HandoffTo(const QString &target, const QString &callsign)
{
    return HandoffMessage(QStringLiteral("SHANWICK"), target, HandoffRecord(SampleFlight(callsign, HandoffNone)));
}

} // namespace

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

private:
    std::unique_ptr<Form1> MakeForm();
    // Logged on as VARDEL NORTH with SHANWICK and SANTA MARIA on line, BAW1 and DLH2 held.
    std::unique_ptr<Form1> OnLineForm();
    // Opens the flight, picks the target and presses HANDOFF; returns the request.
    QString SendHandoff(Form1 &form, const QString &callsign, const QString &target);

    std::optional<ManualClock> m_clock;
    std::optional<WorkingFolder> m_folder;
    std::optional<TestHttpServer> m_server;
    std::optional<ServiceUrlSetting> m_serviceUrl;
    ScriptedDialogs m_dialogs;
};

void TestHandoffWindow::init()
{
    m_clock.emplace(Local(QTime(7, 34, 0)));
    m_folder.emplace(m_clock->Reader(), FiveHoursWest);
    m_server.emplace();
    m_serviceUrl.emplace(m_server->url(QStringLiteral("/Vardel/cgi-php/")));
    m_dialogs = ScriptedDialogs();
}

void TestHandoffWindow::cleanup()
{
    m_serviceUrl.reset();
    m_server.reset();
    m_folder.reset();
    m_clock.reset();
}

std::unique_ptr<Form1> TestHandoffWindow::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    StopTimers(*form);
    return form;
}

std::unique_ptr<Form1> TestHandoffWindow::OnLineForm()
{
    auto form = MakeForm();
    form->cmdNetworkConnect_Click();
    form->adlPingServer_Finished(CompleteRead(TakeRequest(form->adlPingServer),
                                              "AUTH||T1\nLIST||SHANWICK||VARDEL NORTH||SANTA MARIA||\n"));
    form->Flights[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    form->Flights[1] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
    return form;
}

QString TestHandoffWindow::SendHandoff(Form1 &form, const QString &callsign, const QString &target)
{
    form.OpenFlightRecord(callsign);
    form.cmdHandoff_Click();
    const QList<QListWidgetItem *> items = form.listHandoff->findItems(target, Qt::MatchExactly);
    if (items.isEmpty())
        return {};
    form.listHandoff->setCurrentItem(items.first());
    form.cmdHandoffOK_Click();
    return TakeRequest(form.adlHandoff);
}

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
    QCOMPARE(fields.size(), 21);
    QCOMPARE(fields.mid(0, 4), (QStringList{"HANDOFF", kMe, "SANTA MARIA", "DLH2"}));
    QCOMPARE(fields.at(19), QStringLiteral("GANDER"));
}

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
    form->adlHandoff_Finished(complete ? CompleteRead(url, body) : FailedRead(url, text));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes.first().Text, text);
    QCOMPARE(m_dialogs.AskedBoxes.first().Title, title);
    QCOMPARE(m_dialogs.AskedBoxes.first().Icon, MsgIcon::Critical);
    QCOMPARE(form->Flights[0].HandoffState, HandoffNone);
    QVERIFY(!form->frameHandoff->isHidden());
}

// The confirmation is for the flight and target sent, not for what is open and selected when it comes.
void TestHandoffWindow::confirmationMarksTheFlightSent()
{
    const auto form = OnLineForm();
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    form->OpenFlightRecord(QStringLiteral("DLH2"));
    form->listHandoff->setCurrentRow(1);
    m_dialogs.Answers.append(MsgAnswer::Ok);

    form->adlHandoff_Finished(CompleteRead(url, "...RXOK...\n"));
    QVERIFY(form->frameHandoff->isHidden());
    QCOMPARE(form->Flights[0].HandoffState, HandoffSent);
    QCOMPARE(form->Flights[0].HandoffPeer, QStringLiteral("SHANWICK"));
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
    form->OpenFlightRecord(QStringLiteral("DLH2"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->adlHandoff_Finished(CompleteRead(second, "RXOK"));
    QCOMPARE(form->lblHandoffData->text(), QStringLiteral("SANTA MARIA"));
    QCOMPARE(form->Flights[1].HandoffPeer, QStringLiteral("SANTA MARIA"));
}

void TestHandoffWindow::confirmationOfAFlightDeletedMeanwhile()
{
    const auto form = OnLineForm();
    const QString url = SendHandoff(*form, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"));
    form->ClearFlightSlot(0);
    form->OpenFlightRecord(QStringLiteral("DLH2"));
    form->adlHandoff_Finished(CompleteRead(url, "RXOK\n"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 0);
    QVERIFY(form->frameHandoff->isHidden());
    QCOMPARE(form->Flights[1].HandoffState, HandoffNone);
    QCOMPARE(ListLines(form->listHistory).last(),
             QStringLiteral("HANDOFF/BAW1/SHANWICK CONFIRMED, FLIGHT NO LONGER HELD"));
}

void TestHandoffWindow::receivedHandoffs_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("logged");
    QTest::newRow("for this console") << HandoffTo(kMe, "UAL3") << true << "UAL3 received from SHANWICK" << false;
    QTest::newRow("20 fields") << HandoffTo(kMe, "UAL3").chopped(2) << false << "" << false;
    QTest::newRow("callsign held") << HandoffTo(kMe, "BAW1") << false << "" << false;
    QTest::newRow("for another facility") << HandoffTo("VARDEL SOUTH", "UAL3") << false
                                          << "UNABLE HANDOFF UAL3 FROM SHANWICK: ADDRESSED TO VARDEL SOUTH" << true;
}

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
    if (!history.isEmpty())
        QCOMPARE(form->listHistory->currentRow() == form->listHistory->count() - 1, logged);
    QCOMPARE(LogLines().mid(logBefore.size()), logged ? QStringList{history} : QStringList());
}

void TestHandoffWindow::fullTableIsReported()
{
    const auto form = OnLineForm();
    for (int slot = 0; slot < UsableSlots; ++slot)
        form->Flights[slot].Callsign = QStringLiteral("F%1").arg(slot);
    form->ReceiveHandoff(HandoffTo(kMe, "UAL3"));
    const QString line = QStringLiteral("UNABLE HANDOFF UAL3 FROM SHANWICK: FLIGHT TABLE FULL");
    QCOMPARE(ListLines(form->listHistory).last(), line);
    QCOMPARE(LogLines().last(), line);
}

void TestHandoffWindow::acceptByClickingTheLabel()
{
    const auto form = OnLineForm();
    form->ReceiveHandoff(HandoffTo(kMe, "UAL3"));
    form->OpenFlightRecord(QStringLiteral("BAW1"));
    form->lblHandoffData_Click(); // not pending: nothing happens
    QCOMPARE(form->Flights[0].HandoffState, HandoffNone);
    QVERIFY(form->Frame2->isHidden());

    form->OpenFlightRecord(QStringLiteral("UAL3"));
    QCOMPARE(form->lblHandoffData->text(), QStringLiteral("ACCEPT SHANWICK"));
    QVERIFY(!form->BuildUfds().contains(QStringLiteral("UAL3")));
    form->lblHandoffData->clicked();
    QCOMPARE(form->Flights[2].HandoffState, HandoffReceived);
    QCOMPARE(form->lblHandoffData->text(), QString());
    QCOMPARE(form->lblHandoffData->palette().color(form->lblHandoffData->backgroundRole()), SystemColor(COLOR_BTNFACE));
    QCOMPARE(form->lblHandoffData->palette().color(form->lblHandoffData->foregroundRole()), BgrColor(0x000000));
    QVERIFY(!form->listTransfers->isHidden());
    QVERIFY(ListLines(form->listTransfers).contains(QStringLiteral("RECEIVED TRANSFERS")));
    QVERIFY(form->BuildUfds().contains(QStringLiteral("UAL3")));

    form->ReceiveHandoff(HandoffTo(kMe, "AFR4"));
    form->ReceiveHandoff(HandoffTo(kMe, "KLM5"));
    form->AcceptPendingTransfers();
    QCOMPARE(form->Flights[3].HandoffState, HandoffReceived);
    QCOMPARE(form->Flights[4].HandoffState, HandoffReceived);
}

QTEST_MAIN(TestHandoffWindow)
#include "test_handoff_window.moc"
