/*
 * Runs the same search and report flows against the in-process development service instead of a
 * scripted server. DevService holds the data, a fixed clock and an id source; DevServiceHttp
 * serves it on a free local port; and VARDEL_SERVICE_URL points the window at that port. Checks
 * are made on the panel fields, the history list and the report file the service writes, so the
 * window's encoding and the service's decoding must agree.
 */
#include "dev_service_http.h"
#include "form1.h"
#include "form1_test_support.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

// Search and feedback from the window to the development web service and back.
class TestSearchFeedbackService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void knownCallsignFillsTheEntryPanel();
    void unknownCallsignIsNotFound();
    void reportLandsInTheServiceFile();

private:
    std::unique_ptr<Form1> MakeForm();

    std::optional<WorkingFolder> m_folder;
    std::optional<DevService> m_service;
    std::optional<DevServiceHttp> m_http;
    ScriptedDialogs m_dialogs;
};

namespace {

const QString ReportFile = QStringLiteral("reports.txt");

} // namespace

void TestSearchFeedbackService::init()
{
    m_folder.emplace([] { return PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5)); }, FiveHoursWest);
    const QString reports = QDir::current().filePath(ReportFile);
    // The service's UTC clock reads five hours after the window's local clock, and its stamp heads
    // each stored report.
    m_service.emplace(DevServiceConfig{QStringLiteral("controller"), QStringLiteral("secret"), reports},
                      [] { return QDateTime(QDate(2024, 5, 18), QTime(16, 39, 5), Qt::UTC); },
                      [] { return QStringLiteral("T1"); });
    m_http.emplace(*m_service);
    // Port 0 asks for any free port; the test requires Listen to return a port other than 0.
    QVERIFY(m_http->Listen(0) != 0);
    qputenv("VARDEL_SERVICE_URL", m_http->BaseUrl().toUtf8());
    m_dialogs = ScriptedDialogs();
}

void TestSearchFeedbackService::cleanup()
{
    // Cleared first, then torn down in reverse order of creation: HTTP front end, service, folder.
    qunsetenv("VARDEL_SERVICE_URL");
    m_http.reset();
    m_service.reset();
    m_folder.reset();
}

std::unique_ptr<Form1> TestSearchFeedbackService::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.0; }, [] {});
    if (!ShowActive(*form))
        qWarning("window not active");
    return form;
}

void TestSearchFeedbackService::knownCallsignFillsTheEntryPanel()
{
    const auto form = MakeForm();
    // The development service knows this callsign; its reply supplies the route, origin and
    // destination, equipment, level and location checked below.
    SearchCallsign(*form, m_dialogs, QStringLiteral("baw117"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    QVERIFY(WaitFinished(form->adlSearch));
    QCOMPARE(form->txtFplan->toPlainText(), QStringLiteral("NATC 5530 5640 5750"));
    QCOMPARE(form->txtOrigDest->text(), QStringLiteral("EGLL KJFK"));
    QCOMPARE(form->txtEQPT->text(), QStringLiteral("B744"));
    QCOMPARE(form->txtNotes->toPlainText(), QStringLiteral("SELCAL ADFG"));
    QCOMPARE(form->txtFL->text(), QStringLiteral("350"));
    QCOMPARE(m_dialogs.AskedBoxes.size(), 2);
    QCOMPARE(m_dialogs.AskedBoxes[1].Text, QStringLiteral("Located in over the ocean\r\n"));
}

void TestSearchFeedbackService::unknownCallsignIsNotFound()
{
    const auto form = MakeForm();
    // The history baseline is taken here, as this class keeps no start count.
    const int history = form->listHistory->count();
    SearchCallsign(*form, m_dialogs, QStringLiteral("xyz1"));
    QVERIFY(WaitFinished(form->adlSearch));
    QCOMPARE(ListLines(form->listHistory).mid(history), QStringList{"MESG/ XYZ1 not found on VATSIM"});
    QCOMPARE(form->txtFplan->toPlainText(), QString());
}

void TestSearchFeedbackService::reportLandsInTheServiceFile()
{
    const auto form = MakeForm();
    form->mnuDidovBeta->trigger();
    // Mixes a line break, % and & with «, » and €, which the service stores as the single bytes
    // 0xAB, 0xBB and 0x80.
    form->txtBetaReport->setPlainText(QStringLiteral("Tracks drawn late\nafter 50% & \u00AByes\u00BB: \u20AC"));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    QTest::mouseClick(form->cmdBetaReportSend, Qt::LeftButton);
    QVERIFY(WaitFinished(form->adlBetaReport));
    QFile reports(ReportFile);
    QVERIFY(reports.open(QIODevice::ReadOnly));
    // Each report gets a dashed header with the service's UTC time; every line is then indented by
    // two spaces, and the first is led by the version.
    QCOMPARE(reports.readAll(), QByteArray("----- 2024-05-18T16:39:05Z\n"
                                           "  1.1.309 Tracks drawn late\n  after 50% & \xAByes\xBB: \x80\n"));
    QCOMPARE(form->txtBetaReport->toPlainText(), QString());
}

QTEST_MAIN(TestSearchFeedbackService)
#include "test_search_feedback_service.moc"
