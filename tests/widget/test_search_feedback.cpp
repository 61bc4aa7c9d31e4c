/*
 * Tests Form1's callsign search and beta report end to end. Each test gets a fresh working folder
 * and local HTTP server, points the program at the server through VARDEL_SERVICE_URL, builds the
 * window, and clicks or types as a user would. ScriptedDialogs replaces message boxes: it records
 * each box in AskedBoxes and answers from the Answers queue, so an answer must be appended before
 * the action that raises its box. Results are read from the panel fields, from history lines added
 * since the window started, and from the query strings the server received.
 */
#include "form1.h"
#include "form1_test_support.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"
#include "test_http_server.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

// Callsign search and feedback report, driven through the window's buttons,
// menu and keys against a local server standing in for the web service.
class TestSearchFeedback : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchQuestion_data();
    void searchQuestion();
    void foundReplyFillsTheEntryPanel();
    void replyWithoutLocation();
    void notFound_data();
    void notFound();
    void replyLandsWhereItWasAsked_data();
    void replyLandsWhereItWasAsked();
    void failedSearchPassesInSilence();
    void feedbackPanelOpensAndCancelKeepsText();
    void sendReport_data();
    void sendReport();
    void deliveredReportEmptiesTheBox();
    void failedReportKeepsTheText_data();
    void failedReportKeepsTheText();
    void enterAndEscInTheReportBox();

private:
    std::unique_ptr<Form1> MakeForm();
    QStringList Targets(const QString &script) const;
    QStringList NewHistory(const Form1 &form) const;

    // Optional so that init can rebuild the folder and server for every test, and cleanup can
    // destroy them in a set order.
    std::optional<WorkingFolder> m_folder;
    std::optional<TestHttpServer> m_server;
    ScriptedDialogs m_dialogs;
    // History count when MakeForm built the window; lines from this index on are the ones the test
    // caused.
    int m_startHistory = 0;
};

namespace {

const QString ServicePath = QStringLiteral("/Vardel/cgi-php/");
const QString SearchScript = ServicePath + QStringLiteral("search.php");
const QString ReportScript = ServicePath + QStringLiteral("betareport.php");

} // namespace

void TestSearchFeedback::init()
{
    // A fixed clock, so the window's time stamps do not depend on when the test runs.
    m_folder.emplace([] { return PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5)); }, FiveHoursWest);
    m_server.emplace();
    // The server's URL must be in the environment before any request is made, so that searches and
    // reports reach this server.
    qputenv("VARDEL_SERVICE_URL", m_server->url(ServicePath).toUtf8());
    // Empties the answer queue and the record of asked boxes left by the previous test.
    m_dialogs = ScriptedDialogs();
}

void TestSearchFeedback::cleanup()
{
    // Unset before the server goes away, so no later test inherits a URL to a closed port.
    qunsetenv("VARDEL_SERVICE_URL");
    m_server.reset();
    m_folder.reset();
}

std::unique_ptr<Form1> TestSearchFeedback::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.0; }, [] {});
    if (!ShowActive(*form))
        qWarning("window not active");
    // Counted after the window is shown, so any lines it adds while starting are left out of
    // NewHistory.
    m_startHistory = form->listHistory->count();
    return form;
}

// The history lines added since the window started.
QStringList TestSearchFeedback::NewHistory(const Form1 &form) const
{
    return ListLines(form.listHistory).mid(m_startHistory);
}

// The request targets of one script, their queries only.
QStringList TestSearchFeedback::Targets(const QString &script) const
{
    QStringList queries;
    // Keeps only requests to the given script that carry a query, and drops the script and '?'.
    // For example, /Vardel/cgi-php/search.php?callsign=BAW12 gives callsign=BAW12; requests to
    // other scripts are skipped.
    for (const QString &target : m_server->requestTargets()) {
        if (target.startsWith(script + QLatin1Char('?')))
            queries.append(target.mid(script.size() + 1));
    }
    return queries;
}

void TestSearchFeedback::searchQuestion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QStringList>("queries");
    // The question repeats the callsign as typed, while the query is upper-cased: baw12 goes out
    // as BAW12.
    QTest::newRow("lower case asked as typed, sent upper-cased")
        << "baw12" << MsgAnswer::Ok << "Search for baw12 on VATSIM?" << MsgButtons::OkCancel << MsgIcon::None
        << QStringList{"callsign=BAW12"};
    // Upper-cased and sent in a single-byte code page: é becomes É, byte 0xC9, while the blank and
    // slash are percent-encoded as %20 and %2F.
    QTest::newRow("blank, slash and accent encoded")
        << QStringLiteral("n1 /\u00E9") << MsgAnswer::Ok << QStringLiteral("Search for n1 /\u00E9 on VATSIM?")
        << MsgButtons::OkCancel << MsgIcon::None << QStringList{"callsign=N1%20%2F%C9"};
    // ß is left as one character rather than expanded when upper-casing, and is sent as byte 0xDF.
    QTest::newRow("sharp s stays, as the entry panel stores it")
        << QStringLiteral("stra\u00DFe1") << MsgAnswer::Ok << QStringLiteral("Search for stra\u00DFe1 on VATSIM?")
        << MsgButtons::OkCancel << MsgIcon::None << QStringList{"callsign=STRA%DFE1"};
    QTest::newRow("cancelled") << "baw12" << MsgAnswer::Cancel << "Search for baw12 on VATSIM?"
                               << MsgButtons::OkCancel << MsgIcon::None << QStringList{};
    // An empty callsign gets an OK-only critical box instead of the question, and nothing is sent.
    QTest::newRow("empty box") << "" << MsgAnswer::Ok
                               << "To search for an aircraft, enter the callsign in the FLIGHT NUM field, then click "
                                  "on Search"
                               << MsgButtons::Ok << MsgIcon::Critical << QStringList{};
    // Only an empty box is refused: two blanks are asked about and sent as %20%20.
    QTest::newRow("blanks are searched") << "  " << MsgAnswer::Ok << "Search for    on VATSIM?"
                                         << MsgButtons::OkCancel << MsgIcon::None << QStringList{"callsign=%20%20"};
}

void TestSearchFeedback::searchQuestion()
{
    QFETCH(QString, typed);
    QFETCH(MsgAnswer, answer);
    QFETCH(QString, text);
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);
    QFETCH(QStringList, queries);
    m_server->setReply(SearchScript, TestHttpReply::Ok("not found\n"));
    const auto form = MakeForm();
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    form->txtFlightnum->setText(typed);
    // Queued before the click because the question box is asked inside the click handling.
    m_dialogs.Answers.append(answer);
    QTest::mouseClick(form->cmdCallsignQuery, Qt::LeftButton);
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes[0].Text, text);
    QCOMPARE(m_dialogs.AskedBoxes[0].Buttons, buttons);
    QCOMPARE(m_dialogs.AskedBoxes[0].Title, QStringLiteral("VATSIM Search"));
    QCOMPARE(m_dialogs.AskedBoxes[0].Icon, icon);
    // When no query is expected, no download may even have started; otherwise the test waits for
    // it before reading what the server received.
    if (queries.isEmpty())
        QCOMPARE(form->adlSearch->CurrentDownloads(), QStringList());
    else
        QVERIFY(WaitFinished(form->adlSearch));
    QCOMPARE(Targets(SearchScript), queries);
}

void TestSearchFeedback::foundReplyFillsTheEntryPanel()
{
    // Ten fields split by ::. The middle part of the fourth field, B744, becomes the equipment,
    // 35050 becomes flight level 350.5, and the last field is the location.
    m_server->setReply(SearchScript,
                       TestHttpReply::Ok("1::BAW12::C::H/B744/L::4::35050::EGLL/KJFK::RMK/TCAS::DCT 5030 5040::Gander\n"));
    const auto form = MakeForm();
    SearchCallsign(*form, m_dialogs, QStringLiteral("baw12"));
    QTest::keyClicks(form->txtWPT1, QStringLiteral("5030"));
    // Set before the reply lands: the reply overwrites this equipment field but leaves the
    // waypoint typed above.
    form->txtEQPT->setText(QStringLiteral("typed"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    QVERIFY(WaitFinished(form->adlSearch));

    QCOMPARE(form->txtFplan->toPlainText(), QStringLiteral("DCT 5030 5040"));
    QCOMPARE(form->txtOrigDest->text(), QStringLiteral("EGLL/KJFK"));
    QCOMPARE(form->txtEQPT->text(), QStringLiteral("B744"));
    QCOMPARE(form->txtNotes->toPlainText(), QStringLiteral("RMK/TCAS"));
    QCOMPARE(form->txtFL->text(), QStringLiteral("350.5"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 2);
    // The location is shown in a second box ending in CRLF; its OK answer was queued before
    // waiting.
    QCOMPARE(m_dialogs.AskedBoxes[1].Text, QStringLiteral("Located in Gander\r\n"));
    QCOMPARE(m_dialogs.AskedBoxes[1].Buttons, MsgButtons::Ok);
    QCOMPARE(m_dialogs.AskedBoxes[1].Title, QStringLiteral("ROZOZ"));
    // Only a prefill: the rest of the panel, its mode and the table stay.
    QCOMPARE(form->txtFlightnum->text(), QStringLiteral("baw12"));
    QCOMPARE(form->txtWPT1->text(), QStringLiteral("5030"));
    QCOMPARE(form->EntryMode, EntryModeNew);
    QVERIFY(!form->Flights[0].InUse());
    QCOMPARE(NewHistory(*form), QStringList());
}

void TestSearchFeedback::replyWithoutLocation()
{
    // Equipment without slashes is taken whole, a non-numeric level such as FL350 shows as 0, and
    // a blank location raises no second box.
    m_server->setReply(SearchScript, TestHttpReply::Ok("0::1::2::A320::4::FL350::6::7::8:: \n"));
    const auto form = MakeForm();
    SearchCallsign(*form, m_dialogs, QStringLiteral("EZY1"));
    QVERIFY(WaitFinished(form->adlSearch));
    QCOMPARE(form->txtEQPT->text(), QStringLiteral("A320"));
    QCOMPARE(form->txtFL->text(), QStringLiteral("0"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
}

void TestSearchFeedback::notFound_data()
{
    QTest::addColumn<QByteArray>("body");
    // Both count as not found: an empty body, and a line of only nine fields, one short of a found
    // reply.
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("nine fields") << QByteArray("0::1::2::3::4::5::6::7::8\n");
}

// The history names the callsign searched, whatever the box holds when the reply arrives.
void TestSearchFeedback::notFound()
{
    QFETCH(QByteArray, body);
    m_server->setReply(SearchScript, TestHttpReply::Ok(body));
    const auto form = MakeForm();
    SearchCallsign(*form, m_dialogs, QStringLiteral("baw12"));
    // A route edited while the request runs must survive a not-found reply.
    form->txtFplan->setPlainText(QStringLiteral("DCT"));
    form->txtFlightnum->setText(QStringLiteral("afr9"));
    QVERIFY(WaitFinished(form->adlSearch));
    QCOMPARE(NewHistory(*form), QStringList{"MESG/ BAW12 not found on VATSIM"});
    // The new history line is also selected as the last row.
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    QCOMPARE(form->txtFplan->toPlainText(), QStringLiteral("DCT"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    // A not-found result goes to the history only, and nothing mentioning it is logged.
    QVERIFY(LogLines().filter(QStringLiteral("not found")).isEmpty());
}

// What the user does between asking and the reply arriving.
enum class Meanwhile { Nothing, CallsignRetyped, AnotherFlightOpened, NewEntryOfTheSameCallsign, OpenFlightSearched };

void TestSearchFeedback::replyLandsWhereItWasAsked_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<bool>("lands");
    QTest::newRow("panel as it was") << Meanwhile::Nothing << true;
    QTest::newRow("callsign retyped") << Meanwhile::CallsignRetyped << false;
    QTest::newRow("another flight opened") << Meanwhile::AnotherFlightOpened << false;
    // Cancelling and starting a new entry with the same callsign still counts as the panel the
    // search was asked for.
    QTest::newRow("a new entry of the same callsign") << Meanwhile::NewEntryOfTheSameCallsign << true;
    QTest::newRow("the open flight searched, still open") << Meanwhile::OpenFlightSearched << true;
}

// A reply prefills the panel only while it shows what the search was asked
// for; otherwise it writes nothing there and says so once.
void TestSearchFeedback::replyLandsWhereItWasAsked()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(bool, lands);
    m_server->setReply(SearchScript,
                       TestHttpReply::Ok("1::BAW12::C::H/B744/L::4::35000::EGLL/KJFK::RMK/TCAS::DCT 5030 5040:: \n"));
    const auto form = MakeForm();
    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("DLH2"), HandoffNone));
    // Only in the last case is the searched callsign the flight already stored in slot 0, opened
    // before searching.
    const QString searched = meanwhile == Meanwhile::OpenFlightSearched ? QStringLiteral("DLH2") : QStringLiteral("BAW12");
    if (meanwhile == Meanwhile::OpenFlightSearched) {
        OpenCallsign(*form, searched);
        m_dialogs.Answers.append(MsgAnswer::Ok);
        form->cmdCallsignQuery->click();
    } else {
        SearchCallsign(*form, m_dialogs, QStringLiteral("baw12"));
    }
    switch (meanwhile) {
    case Meanwhile::CallsignRetyped: form->txtFlightnum->setText(QStringLiteral("AFR9")); break;
    case Meanwhile::AnotherFlightOpened: OpenCallsign(*form, QStringLiteral("DLH2")); break;
    case Meanwhile::NewEntryOfTheSameCallsign:
        // Cancels the pending new entry, starts another, then types the same callsign in upper
        // case.
        form->cmdCancelNewFlightPlan->click();
        form->cmdNew->click();
        form->txtFlightnum->setText(QStringLiteral("BAW12"));
        break;
    default: break;
    }
    // Taken after the change, so a reply that does not land must leave exactly this route.
    const QString routeBefore = form->txtFplan->toPlainText();
    QVERIFY(WaitFinished(form->adlSearch));

    QCOMPARE(form->txtFplan->toPlainText(), lands ? QStringLiteral("DCT 5030 5040") : routeBefore);
    QCOMPARE(NewHistory(*form), lands ? QStringList()
                                      : QStringList{"MESG/ SEARCH " + searched +
                                                    " NOT DONE: FLIGHT CHANGED SINCE IT WAS ASKED"});
    // In no row does a reply touch the stored flight, even when that flight is the one on show.
    QCOMPARE(form->Flights[0].Fplan, SampleFlight(QStringLiteral("DLH2"), HandoffNone).Fplan);
}

void TestSearchFeedback::failedSearchPassesInSilence()
{
    // The body has the ten fields of a found reply, yet the 500 status makes the window ignore it.
    m_server->setReply(SearchScript, TestHttpReply::Status(500, "Internal Server Error", "0::1::2::3::4::5::6::7::8::9\n"));
    const auto form = MakeForm();
    SearchCallsign(*form, m_dialogs, QStringLiteral("baw12"));
    QVERIFY(WaitFinished(form->adlSearch));
    // No history line, no prefill and no box beyond the search question.
    QCOMPARE(NewHistory(*form), QStringList());
    QCOMPARE(form->txtEQPT->text(), QString());
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
}

void TestSearchFeedback::feedbackPanelOpensAndCancelKeepsText()
{
    const auto form = MakeForm();
    QVERIFY(!form->frameBetaTesters->isVisible());
    form->mnuDidovBeta->trigger();
    QVERIFY(form->frameBetaTesters->isVisible());
    // In front of every other control of the window.
    QCOMPARE(form->centralWidget()->children().last(), form->frameBetaTesters);
    QTest::keyClicks(form->txtBetaReport, QStringLiteral("chart too dark"));
    QTest::mouseClick(form->cmdBetaReportCancel, Qt::LeftButton);
    QVERIFY(!form->frameBetaTesters->isVisible());
    form->mnuDidovBeta->trigger();
    QVERIFY(form->frameBetaTesters->isVisible());
    // Cancel only hides the panel; the draft is kept for the next opening, and nothing was sent.
    QCOMPARE(form->txtBetaReport->toPlainText(), QStringLiteral("chart too dark"));
    QVERIFY(m_server->requestTargets().isEmpty());
}

void TestSearchFeedback::sendReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    // The version and a blank lead the report, so even an empty box sends 1.1.309%20.
    QTest::newRow("empty box: version and one blank") << "" << "report=1.1.309%20";
    // Line breaks go out as CRLF (%0D%0A), and the text is encoded in a single-byte code page, so
    // € is sent as byte 0x80.
    QTest::newRow("line breaks and code page")
        << QStringLiteral("Labels overlap\nat 50W & 40W: \u20AC?") << "report=1.1.309%20Labels%20overlap%0D%0Aat%2050W%20%26%2040W%3A%20%80%3F";
    // A trailing line break is kept and sent, not trimmed.
    QTest::newRow("two lines and a final break") << QStringLiteral("one\ntwo\n") << "report=1.1.309%20one%0D%0Atwo%0D%0A";
}

void TestSearchFeedback::sendReport()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    m_server->setReply(ReportScript, TestHttpReply::Ok("stored"));
    const auto form = MakeForm();
    form->mnuDidovBeta->trigger();
    form->txtBetaReport->setPlainText(text);
    // Answers the thank-you box, which appears as soon as Send is clicked.
    m_dialogs.Answers.append(MsgAnswer::Ok);
    QTest::mouseClick(form->cmdBetaReportSend, Qt::LeftButton);
    QVERIFY(!form->frameBetaTesters->isVisible());
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes[0].Text, QStringLiteral("Beta report was submitted"));
    QCOMPARE(m_dialogs.AskedBoxes[0].Buttons, MsgButtons::Ok);
    QCOMPARE(m_dialogs.AskedBoxes[0].Title, QStringLiteral("Thank You!"));
    QCOMPARE(m_dialogs.AskedBoxes[0].Icon, MsgIcon::None);
    // Thanked before the reply: nothing has arrived yet.
    QCOMPARE(form->txtBetaReport->toPlainText(), text);
    QVERIFY(WaitFinished(form->adlBetaReport));
    QCOMPARE(Targets(ReportScript), QStringList{query});
    // A delivered report adds no history line and no log line.
    QCOMPARE(NewHistory(*form), QStringList());
    QVERIFY(LogLines().filter(QStringLiteral("report")).isEmpty());
}

void TestSearchFeedback::deliveredReportEmptiesTheBox()
{
    m_server->setReply(ReportScript, TestHttpReply::Ok("stored"));
    const auto form = MakeForm();
    form->mnuDidovBeta->trigger();
    form->txtBetaReport->setPlainText(QStringLiteral("first"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    QTest::mouseClick(form->cmdBetaReportSend, Qt::LeftButton);
    // Reopened and added to while the first report is still in flight.
    form->mnuDidovBeta->trigger();
    QTest::keyClicks(form->txtBetaReport, QStringLiteral(" and more"));
    QVERIFY(WaitFinished(form->adlBetaReport));
    // The delivered reply clears the whole box, including text typed after sending, and leaves the
    // panel open.
    QCOMPARE(form->txtBetaReport->toPlainText(), QString());
    QVERIFY(form->frameBetaTesters->isVisible());
}

void TestSearchFeedback::failedReportKeepsTheText_data()
{
    QTest::addColumn<TestHttpReply>("reply");
    QTest::newRow("server error") << TestHttpReply::Status(500, "Internal Server Error");
    // The server closes the connection instead of answering.
    QTest::newRow("connection closed") << TestHttpReply{200, "OK", {}, {}, TestHttpReply::Mode::Close};
}

void TestSearchFeedback::failedReportKeepsTheText()
{
    QFETCH(TestHttpReply, reply);
    m_server->setReply(ReportScript, reply);
    const auto form = MakeForm();
    form->mnuDidovBeta->trigger();
    form->txtBetaReport->setPlainText(QStringLiteral("lost?"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    QTest::mouseClick(form->cmdBetaReportSend, Qt::LeftButton);
    QVERIFY(WaitFinished(form->adlBetaReport));
    QVERIFY(!form->frameBetaTesters->isVisible());
    // Only the thank-you box was shown: a failed report raises no error box and keeps its text.
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(form->txtBetaReport->toPlainText(), QStringLiteral("lost?"));
}

// Neither key reaches the report box: they work the entry panel behind it.
void TestSearchFeedback::enterAndEscInTheReportBox()
{
    const auto form = MakeForm();
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    QTest::keyClicks(form->txtFlightnum, QStringLiteral("baw12"));
    form->mnuDidovBeta->trigger();
    form->txtBetaReport->setFocus();
    QTest::keyClicks(form->txtBetaReport, QStringLiteral("two"));
    // Return is not inserted into the box, which ends up as twokeys; it commits the new entry
    // instead, storing BAW12 upper-cased in slot 0.
    QTest::keyClick(form->txtBetaReport, Qt::Key_Return);
    QTest::keyClicks(form->txtBetaReport, QStringLiteral("keys"));
    QCOMPARE(form->txtBetaReport->toPlainText(), QStringLiteral("twokeys"));
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("BAW12"));

    // A second new entry, so that Escape has a panel to cancel.
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    form->mnuDidovBeta->trigger(); // back over the entry panel, so that the box can take the focus
    form->txtBetaReport->setFocus();
    // Escape cancels the entry panel behind and shows the list again, while the report panel and
    // its text remain.
    QTest::keyClick(form->txtBetaReport, Qt::Key_Escape);
    QVERIFY(!form->Frame1->isVisible());
    QVERIFY(form->List1->isVisible());
    QVERIFY(form->frameBetaTesters->isVisible());
    QCOMPARE(form->txtBetaReport->toPlainText(), QStringLiteral("twokeys"));
}

QTEST_MAIN(TestSearchFeedback)
#include "test_search_feedback.moc"
