#include "form1.h"
#include "form1_test_support.h"
#include "list_rows.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"
#include "session_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// How the working folder stands when the session is written.
enum class Folder {
    Missing,        // no resources folder
    Ready,          // resources holding an old session file
    SessionBlocked, // a folder where quor.dat should be
    CsvBlocked,     // a folder where quor.csv should be
};

const QByteArray kOldSession = "OLD1||5020||1234||350||82||5030||1310||5040||W||0||RTE||C||ABCD||EGLLCYYZ||B744"
                               "||NOTE||0||||||\r\n\r\n";

TimeZoneInformation Utc()
{
    TimeZoneInformation info;
    info.Result = TIME_ZONE_ID_STANDARD;
    return info;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

void PrepareFolder(Folder folder)
{
    if (folder == Folder::Missing)
        return;
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), kOldSession);
    if (folder == Folder::SessionBlocked)
        QVERIFY(QFile::remove(SessionFilePath()) && QDir().mkdir(SessionFilePath()));
    if (folder == Folder::CsvBlocked)
        QVERIFY(QDir().mkdir(CsvFilePath()));
}

// The history line and the box of a failed save give the file that failed and why.
void VerifyFailureReported(const Form1 &form, const ScriptedDialogs::Asked &box, const QString &failedFile)
{
    const QStringList history = ListLines(form.listHistory);
    QVERIFY(!history.contains(QStringLiteral("MESG/ session saved")));
    const QString lead = QStringLiteral("MESG/ session NOT saved: ");
    QVERIFY2(history.last().startsWith(lead), qPrintable(history.last()));
    QCOMPARE(form.listHistory->currentRow(), history.size() - 1);
    const QString reason = history.last().mid(lead.size());
    const QString file = failedFile + QStringLiteral(": ");
    QVERIFY2(reason.startsWith(file) && reason.size() > file.size(), qPrintable(reason));

    QVERIFY(box.Buttons == MsgButtons::Ok);
    QCOMPARE(box.Title, QStringLiteral("ROZOZ"));
    QCOMPARE(box.Text, QStringLiteral("Session NOT saved.\n") + reason);
}

} // namespace

Q_DECLARE_METATYPE(Folder)

class TestSessionWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuSaveWritesBothFiles();
    void menuSaveFailure_data();
    void menuSaveFailure();
    void startUpOffer_data();
    void startUpOffer();
    void startUpWithoutSessionFileAsksNothing_data();
    void startUpWithoutSessionFileAsksNothing();
    void csvButton_data();
    void csvButton();
    void close_data();
    void close();
    void csvExportFailureLeavesSessionSaved_data();
    void csvExportFailureLeavesSessionSaved();
    void unreadFileIsNeverReplaced_data();
    void unreadFileIsNeverReplaced();
    void flightsComeBackAfterClose();
    void csvTakesBackSavedFlights_data();
    void csvTakesBackSavedFlights();
    void csvIntoFullTableIsSaidAndKept();
    void skippedSessionLinesAreKept_data();
    void skippedSessionLinesAreKept();

private:
    std::unique_ptr<Form1> MakeForm();

    std::optional<WorkingFolder> m_folder;
    ScriptedDialogs m_dialogs;
    bool m_ended = false;
};

void TestSessionWindow::init()
{
    m_folder.emplace([] { return PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5)); }, Utc);
    m_dialogs = ScriptedDialogs();
    m_ended = false;
}

void TestSessionWindow::cleanup()
{
    m_folder.reset();
}

std::unique_ptr<Form1> TestSessionWindow::MakeForm()
{
    return NewForm(m_dialogs, [] { return 0.5; }, [this] { m_ended = true; });
}

void TestSessionWindow::menuSaveWritesBothFiles()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const auto form = MakeForm();
    form->Flights[3] = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    form->Flights[7] = SampleFlight(QStringLiteral("DLH7"), HandoffNone);
    const QStringList logBefore = LogLines();

    form->mnuFileSaveSession->trigger();

    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    QCOMPARE(ReadFile(CsvFilePath()), CsvFileBytes(form->Flights));
    QCOMPARE(form->listHistory->currentItem()->text(), QStringLiteral("MESG/ session saved"));
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    QCOMPARE(LogLines(), logBefore);
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());
}

void TestSessionWindow::menuSaveFailure_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QString>("failedFile");
    QTest::newRow("no resources folder") << Folder::Missing << "resources/quor.dat";
    QTest::newRow("folder in place of quor.dat") << Folder::SessionBlocked << "resources/quor.dat";
}

void TestSessionWindow::menuSaveFailure()
{
    QFETCH(Folder, folder);
    QFETCH(QString, failedFile);
    const auto form = MakeForm();
    PrepareFolder(folder);
    form->Flights[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    m_dialogs.Answers = {MsgAnswer::Ok};
    const int historyBefore = form->listHistory->count();

    form->mnuFileSaveSession->trigger();

    QCOMPARE(form->listHistory->count(), historyBefore + 1);
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    VerifyFailureReported(*form, m_dialogs.AskedBoxes.first(), failedFile);
    QCOMPARE(QDir(QStringLiteral("resources")).exists(), folder != Folder::Missing);
}

void TestSessionWindow::startUpOffer_data()
{
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QStringList>("callsigns"); // slots 0 to 2 afterwards
    const QByteArray two = kOldSession.chopped(2) + QByteArray(kOldSession).replace("OLD1", "OLD2");
    QTest::newRow("Yes loads") << two << MsgAnswer::Yes << QStringList{"OLD1", "OLD2", ""};
    QTest::newRow("Yes to a file of no flight") << QByteArray("\r\n") << MsgAnswer::Yes << QStringList{"", "", ""};
    QTest::newRow("No leaves the table empty") << two << MsgAnswer::No << QStringList{"", "", ""};
}

void TestSessionWindow::startUpOffer()
{
    QFETCH(QByteArray, session);
    QFETCH(MsgAnswer, answer);
    QFETCH(QStringList, callsigns);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), session);
    m_dialogs.Answers = {answer};

    const auto form = MakeForm();

    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    const ScriptedDialogs::Asked &asked = m_dialogs.AskedBoxes.first();
    QCOMPARE(asked.Text, QStringLiteral("Load previous session?"));
    QCOMPARE(asked.Title, QStringLiteral("Initialize"));
    QVERIFY(asked.Buttons == MsgButtons::YesNo);
    for (int slot = 0; slot < callsigns.size(); ++slot)
        QCOMPARE(form->Flights[slot].Callsign, callsigns[slot]);

    const bool loaded = answer == MsgAnswer::Yes;
    QCOMPARE(LogLines().contains(QStringLiteral("Previous session loaded")), loaded);
    QCOMPARE(LogLines().size(), loaded ? 2 : 1);
    QCOMPARE(form->Frame2->isHidden(), !loaded);
    QCOMPARE(ListLines(form->List1), loaded ? MainListLines(form->Flights) : QStringList());
    if (loaded && !callsigns.first().isEmpty())
        QVERIFY(ListLines(form->List1).join(QLatin1Char('\n')).contains(QStringLiteral("OLD2")));
    QCOMPARE(ReadFile(SessionFilePath()), session);
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(form->DataTag.Count(), UsableSlots);
}

void TestSessionWindow::startUpWithoutSessionFileAsksNothing_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::newRow("no resources folder") << Folder::Missing;
    QTest::newRow("folder in place of quor.dat") << Folder::SessionBlocked;
}

void TestSessionWindow::startUpWithoutSessionFileAsksNothing()
{
    QFETCH(Folder, folder);
    PrepareFolder(folder);
    const auto form = MakeForm();
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());
    QCOMPARE(LogLines(), QStringList{QStringLiteral("QUOR 1R309")});
    QVERIFY(form->Frame2->isHidden());
}

void TestSessionWindow::csvButton_data()
{
    QTest::addColumn<bool>("csvExists");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("missing file") << false << MsgAnswer::Ok;
    QTest::newRow("No") << true << MsgAnswer::No;
    QTest::newRow("Yes") << true << MsgAnswer::Yes;
}

void TestSessionWindow::csvButton()
{
    QFETCH(bool, csvExists);
    QFETCH(MsgAnswer, answer);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    if (csvExists)
        WriteFile(CsvFilePath(), "h0\th1\th2\tD,AFR3,6020,0101,310,80,6030,0150,6040,EFGH,CSV NOTE\tlast");
    const auto form = MakeForm();
    form->Flights[3] = SampleFlight(QStringLiteral("BAW3"), HandoffReceived);
    const QStringList logBefore = LogLines();
    m_dialogs.Answers = {answer};

    form->cmdImportCSV->click();

    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    const ScriptedDialogs::Asked &asked = m_dialogs.AskedBoxes.first();
    if (!csvExists) {
        QCOMPARE(asked.Text, QStringLiteral("Could not find quor.csv file in Resources folder"));
        QCOMPARE(asked.Title, QStringLiteral("ROZOZ"));
        QVERIFY(asked.Buttons == MsgButtons::Ok);
    } else {
        QCOMPARE(asked.Text, QStringLiteral("Import from CSV?"));
        QCOMPARE(asked.Title, QStringLiteral("Initialize"));
        QVERIFY(asked.Buttons == MsgButtons::YesNo);
    }
    const bool imported = answer == MsgAnswer::Yes;
    const FlightRecord &flight = form->Flights[3];
    QCOMPARE(flight.Callsign, imported ? QStringLiteral("AFR3") : QStringLiteral("BAW3"));
    QCOMPARE(flight.Notes, imported ? QStringLiteral("CSV NOTE") : QStringLiteral("NOTE BAW3"));
    QCOMPARE(flight.HandoffState, int16_t(HandoffReceived));
    QCOMPARE(LogLines(), imported ? logBefore + QStringList{QStringLiteral("CSV loaded")} : logBefore);
    QCOMPARE(form->Frame2->isHidden(), !imported);
    QCOMPARE(ListLines(form->List1), imported ? MainListLines(form->Flights) : QStringList());
}

void TestSessionWindow::close_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel") << Folder::Ready << MsgAnswer::Cancel << false << false;
    QTest::newRow("No") << Folder::Ready << MsgAnswer::No << true << false;
    QTest::newRow("Yes") << Folder::Ready << MsgAnswer::Yes << true << true;
    QTest::newRow("Yes, no resources folder") << Folder::Missing << MsgAnswer::Yes << false << false;
    QTest::newRow("Yes, folder in place of quor.dat") << Folder::SessionBlocked << MsgAnswer::Yes << false << false;
}

void TestSessionWindow::close()
{
    QFETCH(Folder, folder);
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const auto form = MakeForm();
    PrepareFolder(folder);
    form->Flights[5] = SampleFlight(QStringLiteral("BAW5"), HandoffNone);
    const bool saveFails = answer == MsgAnswer::Yes && !closes;
    m_dialogs.Answers = {answer, MsgAnswer::Ok};

    QCOMPARE(form->close(), closes);

    QCOMPARE(m_dialogs.AskedBoxes.first().Text, QStringLiteral("Save session before closing?"));
    QCOMPARE(m_ended, closes);
    QCOMPARE(form->Timer1->isActive(), !closes);
    QCOMPARE(form->TimerServer->isActive(), !closes);
    if (folder == Folder::Ready)
        QCOMPARE(ReadFile(SessionFilePath()), saved ? SessionFileBytes(form->Flights) : kOldSession);
    QCOMPARE(ListLines(form->listHistory).contains(QStringLiteral("MESG/ session saved")), saved);
    QCOMPARE(m_dialogs.AskedBoxes.size(), saveFails ? 2 : 1);
    if (saveFails)
        VerifyFailureReported(*form, m_dialogs.AskedBoxes.last(), SessionFilePath());

    // A window kept open still ends on No, knowingly.
    if (!closes) {
        m_dialogs.Answers = {MsgAnswer::No};
        QVERIFY(form->close());
        QVERIFY(m_ended);
        QVERIFY(!form->Timer1->isActive());
    }
}

void TestSessionWindow::csvExportFailureLeavesSessionSaved_data()
{
    QTest::addColumn<bool>("atClose"); // Yes to the close question, else the menu
    QTest::newRow("menu") << false;
    QTest::newRow("close, Yes") << true;
}

// The flights are safe in the session file: the save is told as done, the
// export's failure for itself, and a close goes on.
void TestSessionWindow::csvExportFailureLeavesSessionSaved()
{
    QFETCH(bool, atClose);
    const auto form = MakeForm();
    PrepareFolder(Folder::CsvBlocked);
    form->Flights[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    m_dialogs.Answers = {MsgAnswer::Ok};
    if (atClose) {
        m_dialogs.Answers.prepend(MsgAnswer::Yes);
        QVERIFY(form->close());
    } else {
        form->mnuFileSaveSession->trigger();
    }

    QCOMPARE(m_ended, atClose);
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    const QStringList history = ListLines(form->listHistory);
    QCOMPARE(history.at(history.size() - 2), QStringLiteral("MESG/ session saved"));
    const QString lead = QStringLiteral("MESG/ CSV export NOT written: resources/quor.csv: ");
    QVERIFY2(history.last().startsWith(lead) && history.last().size() > lead.size(), qPrintable(history.last()));
    QCOMPARE(form->listHistory->currentRow(), history.size() - 1);
    const ScriptedDialogs::Asked &box = m_dialogs.AskedBoxes.last();
    QCOMPARE(box.Text, QStringLiteral("Session saved.\nCSV export NOT written.\n") +
                           history.last().mid(QStringLiteral("MESG/ CSV export NOT written: ").size()));
    QCOMPARE(box.Title, QStringLiteral("ROZOZ"));
    QVERIFY(m_dialogs.Answers.isEmpty());
}

void TestSessionWindow::unreadFileIsNeverReplaced_data()
{
    QTest::addColumn<bool>("csv"); // the CSV import, else the session offered at start
    QTest::addColumn<QString>("historyLead");
    QTest::addColumn<QString>("boxLead");
    QTest::newRow("session file") << false << "MESG/ session NOT loaded: " << "Session NOT loaded.\n";
    QTest::newRow("CSV file") << true << "MESG/ CSV NOT imported: " << "CSV NOT imported.\n";
}

// A file that cannot be read (an I/O error here, from the injected reader) is
// told, not logged as loaded, and moved out of the save's way.
void TestSessionWindow::unreadFileIsNeverReplaced()
{
    QFETCH(bool, csv);
    QFETCH(QString, historyLead);
    QFETCH(QString, boxLead);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const auto form = MakeForm();
    const QString path = csv ? CsvFilePath() : SessionFilePath();
    const QByteArray unread = csv ? QByteArray("h0\th1\th2\tD,AFR3,6020,0101,310,80,6030,0150,6040,EFGH,N\tlast")
                                  : kOldSession;
    WriteFile(path, unread);
    form->ReadFile = [](const QString &file) {
        FileContents failed;
        failed.error = file + QStringLiteral(": Input/output error");
        return failed;
    };
    const QStringList logBefore = LogLines();
    m_dialogs.Answers = {MsgAnswer::Yes, MsgAnswer::Ok};

    if (csv)
        form->cmdImportCSV->click();
    else
        form->LoadPreviousSession();

    const QString error = path + QStringLiteral(": Input/output error");
    const QString keptAs = path + QStringLiteral(".unread1");
    const QString kept = path + QStringLiteral(" kept as ") + keptAs;
    QCOMPARE(m_dialogs.AskedBoxes.size(), 2);
    QCOMPARE(m_dialogs.AskedBoxes[1].Text, boxLead + error + QStringLiteral("\n") + kept + QStringLiteral("."));
    QCOMPARE(m_dialogs.AskedBoxes[1].Title, QStringLiteral("ROZOZ"));
    QCOMPARE(ListLines(form->listHistory).mid(form->listHistory->count() - 2),
             (QStringList{historyLead + error, QStringLiteral("MESG/ ") + kept}));
    QCOMPARE(LogLines(), logBefore);
    QVERIFY(std::none_of(form->Flights.begin(), form->Flights.end(), [](const FlightRecord &f) { return f.InUse(); }));
    QVERIFY(form->Frame2->isHidden());

    form->Flights[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    form->mnuFileSaveSession->trigger();
    QCOMPARE(ReadFile(keptAs), unread);
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
}

void TestSessionWindow::flightsComeBackAfterClose()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    auto first = MakeForm();
    first->Flights[3] = SampleFlight(QStringLiteral("BAW3"), HandoffNone);
    first->Flights[7] = SampleFlight(QStringLiteral("DLH7"), HandoffReceived);
    m_dialogs.Answers = {MsgAnswer::Yes};
    QVERIFY(first->close());
    QVERIFY(m_ended);

    m_dialogs.Answers = {MsgAnswer::Yes};
    const auto second = MakeForm();
    QCOMPARE(RecordFields(second->Flights[0]), RecordFields(first->Flights[3]));
    QCOMPARE(RecordFields(second->Flights[1]), RecordFields(first->Flights[7]));
    QVERIFY(!second->Flights[2].InUse());
    const QString list = ListLines(second->List1).join(QLatin1Char('\n'));
    QVERIFY2(list.contains(QStringLiteral("BAW3")) && list.contains(QStringLiteral("DLH7")), qPrintable(list));
    QCOMPARE(ListLines(second->List1), MainListLines(second->Flights));
}

void TestSessionWindow::csvTakesBackSavedFlights_data()
{
    QTest::addColumn<bool>("holding"); // the second console holds KLM9 in slot 0 and BAW3 in slot 4
    QTest::addColumn<QList<int>>("places");   // where BAW3 and DLH7 come back
    QTest::newRow("fresh console") << false << QList<int>{0, 1};
    QTest::newRow("console holding flights") << true << QList<int>{4, 1};
}

// Save on one console, CSV on the next: the flights come back by callsign,
// never over another flight.
void TestSessionWindow::csvTakesBackSavedFlights()
{
    QFETCH(bool, holding);
    QFETCH(QList<int>, places);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const auto first = MakeForm();
    first->Flights[3] = SampleFlight(QStringLiteral("BAW3"), HandoffNone);
    first->Flights[3].Notes = QStringLiteral("CLIMB, THEN \"DIRECT\"");
    first->Flights[7] = SampleFlight(QStringLiteral("DLH7"), HandoffReceived);
    first->Flights[7].Eqpt = QStringLiteral("A388");
    first->mnuFileSaveSession->trigger();
    const QByteArray csv = ReadFile(CsvFilePath());

    m_dialogs.Answers = {MsgAnswer::No}; // no previous session
    const auto second = MakeForm();
    const FlightRecord klm = SampleFlight(QStringLiteral("KLM9"), HandoffReceived);
    FlightRecord held = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    held.Fplan = QStringLiteral("HELD ROUTE");
    held.Wpt1 = QStringLiteral("6020");
    if (holding) {
        second->Flights[0] = klm;
        second->Flights[4] = held;
    }
    const QStringList logBefore = LogLines();
    m_dialogs.Answers = {MsgAnswer::Yes};

    second->cmdImportCSV->click();

    QCOMPARE(ExportedFields(second->Flights[places[0]]), ExportedFields(first->Flights[3]));
    QCOMPARE(ExportedFields(second->Flights[places[1]]), ExportedFields(first->Flights[7]));
    if (holding) {
        QCOMPARE(RecordFields(second->Flights[0]), RecordFields(klm));
        QCOMPARE(second->Flights[4].Fplan, held.Fplan);
        QCOMPARE(second->Flights[4].HandoffState, int16_t(HandoffPending));
    } else {
        QCOMPARE(CsvFileBytes(second->Flights), csv);
    }
    QCOMPARE(std::count_if(second->Flights.begin(), second->Flights.end(), [](const FlightRecord &f) { return f.InUse(); }),
             holding ? 3 : 2);
    QCOMPARE(LogLines(), logBefore + QStringList{QStringLiteral("CSV loaded")});
    QCOMPARE(ListLines(second->List1), MainListLines(second->Flights));
    QVERIFY(!second->Frame2->isHidden());
    QCOMPARE(ReadFile(CsvFilePath()), csv);
}

void TestSessionWindow::csvIntoFullTableIsSaidAndKept()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const auto form = MakeForm();
    for (int slot = 0; slot < UsableSlots; ++slot)
        form->Flights[slot].Callsign = QStringLiteral("F%1").arg(slot);
    auto file = std::make_unique<FlightTable>();
    (*file)[0] = SampleFlight(QStringLiteral("NEW1"), HandoffNone);
    (*file)[1] = SampleFlight(QStringLiteral("F9"), HandoffNone);
    (*file)[2] = SampleFlight(QStringLiteral("NEW2"), HandoffNone);
    const QByteArray csv = CsvFileBytes(*file);
    WriteFile(CsvFilePath(), csv);
    m_dialogs.Answers = {MsgAnswer::Yes};

    form->cmdImportCSV->click();

    QCOMPARE(ExportedFields(form->Flights[9]), ExportedFields((*file)[1]));
    QCOMPARE(FindFirstSlot(form->Flights, QStringLiteral("NEW1")), -1);
    QCOMPARE(form->listHistory->currentItem()->text(), QStringLiteral("MESG/ flight table full: 2 CSV flights not imported"));
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    QCOMPARE(LogLines().last(), QStringLiteral("CSV loaded"));

    // The flights left out stay in the file, which the save would replace.
    form->mnuFileSaveSession->trigger();
    const QStringList history = ListLines(form->listHistory);
    QCOMPARE(history.mid(history.size() - 2),
             (QStringList{"MESG/ 2 CSV flights not imported: resources/quor.csv kept as resources/quor.csv.unread1",
                          "MESG/ session saved"}));
    QCOMPARE(ReadFile(CsvFilePath() + QStringLiteral(".unread1")), csv);
    QCOMPARE(ReadFile(CsvFilePath()), CsvFileBytes(form->Flights));
}

void TestSessionWindow::skippedSessionLinesAreKept_data()
{
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QStringList>("callsigns"); // slots 0 to 2 after the load
    QTest::addColumn<QString>("saveBy");         // "menu", or the answer at close
    QTest::addColumn<QString>("keptLine");       // empty: the file is not kept
    const QByteArray second = QByteArray(kOldSession).replace("OLD1", "OLD2");
    const QByteArray threeLines = kOldSession.chopped(2) + "OLD9||5020||1234\r\n" + second;
    const QString oneKept = QStringLiteral(
        "MESG/ 1 session line not loaded at start: resources/quor.dat kept as resources/quor.dat.unread1");
    const QStringList twoLoaded = {"OLD1", "", "OLD2"};
    QTest::newRow("short line, menu save") << threeLines << twoLoaded << "menu" << oneKept;
    QTest::newRow("short line, Yes at close") << threeLines << twoLoaded << "Yes" << oneKept;
    QTest::newRow("short line, No at close") << threeLines << twoLoaded << "No" << QString();
    QTest::newRow("garbage") << QByteArray("garbage\r\n\r\nmore garbage") << QStringList{"", "", ""} << "menu"
                             << QStringLiteral("MESG/ 2 session lines not loaded at start: resources/quor.dat kept as "
                                               "resources/quor.dat.unread1");
    QTest::newRow("every line loaded") << kOldSession.chopped(2) + second << QStringList{"OLD1", "OLD2", ""} << "menu"
                                       << QString();
}

// The load takes what it can, as ever; the first save keeps the file it read
// under a new name before writing over it, and says so.
void TestSessionWindow::skippedSessionLinesAreKept()
{
    QFETCH(QByteArray, session);
    QFETCH(QStringList, callsigns);
    QFETCH(QString, saveBy);
    QFETCH(QString, keptLine);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), session);
    m_dialogs.Answers = {MsgAnswer::Yes};
    const auto form = MakeForm();
    for (int slot = 0; slot < callsigns.size(); ++slot)
        QCOMPARE(form->Flights[slot].Callsign, callsigns[slot]);
    QCOMPARE(LogLines().last(), QStringLiteral("Previous session loaded"));
    const QStringList historyAtStart = ListLines(form->listHistory);

    if (saveBy == QStringLiteral("menu")) {
        form->mnuFileSaveSession->trigger();
    } else {
        m_dialogs.Answers = {saveBy == QStringLiteral("Yes") ? MsgAnswer::Yes : MsgAnswer::No};
        QVERIFY(form->close());
    }

    const QString keptAs = SessionFilePath() + QStringLiteral(".unread1");
    const bool saved = saveBy != QStringLiteral("No");
    QCOMPARE(ReadFile(SessionFilePath()), saved ? SessionFileBytes(form->Flights) : session);
    QCOMPARE(ReadFile(keptAs), keptLine.isEmpty() ? QByteArray() : session);
    QStringList added = historyAtStart;
    if (!keptLine.isEmpty())
        added << keptLine;
    if (saved)
        added << QStringLiteral("MESG/ session saved");
    QCOMPARE(ListLines(form->listHistory), added);
    QVERIFY(m_dialogs.Answers.isEmpty());
    QCOMPARE(m_dialogs.AskedBoxes.size(), saveBy == QStringLiteral("menu") ? 1 : 2);

    // Kept once: later saves write over the new file alone.
    if (saveBy == QStringLiteral("menu")) {
        form->mnuFileSaveSession->trigger();
        QVERIFY(!QFileInfo::exists(SessionFilePath() + QStringLiteral(".unread2")));
        QCOMPARE(ListLines(form->listHistory), added << QStringLiteral("MESG/ session saved"));
    }
}

QTEST_MAIN(TestSessionWindow)
#include "test_session_window.moc"
