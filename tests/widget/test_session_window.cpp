/*
 * Qt Test suite that drives a Form1 window through saving and loading the session file, importing
 * and exporting the CSV file, closing, and keyboard focus. Before each test, init builds a fresh
 * WorkingFolder from a fixed clock and Utc, and a ScriptedDialogs that hands out the queued
 * Answers and records every box asked; cleanup clears any file-step hook and drops the folder. A
 * typical test lays out files under resources, builds the form with MakeForm, and acts through the
 * menu, a button or close(). It then compares the files on disk, the history list, the log, the
 * recorded boxes and the flight table with what the helpers SessionFileBytes, CsvFileBytes and
 * MainListLines produce. The data functions supply the rows, and PrepareFolder, FailingKeeper and
 * VerifyFailureReported are shared by several tests.
 */
#include "form1.h"
#include "file_size_limit.h"
#include "form1_test_support.h"
#include "list_rows.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "path_kind.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"
#include "session_file.h"
#include "whole_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How the working folder stands when the session is written.
enum class Folder {
    Missing,        // no resources folder
    Ready,          // resources holding an old session file
    SessionBlocked, // a folder where quor.dat should be
    CsvBlocked,     // a folder where quor.csv should be
};

// One session record with "||" between fields and OLD1 as its callsign, ended by CRLF and then an
// empty CRLF line. Tests build files of several records by dropping the last two bytes (one CRLF)
// and appending a copy with OLD1 renamed.
const QByteArray kOldSession = "OLD1||5020||1234||350||82||5030||1310||5040||W||0||RTE||C||ABCD||EGLLCYYZ||B744"
                               "||NOTE||0||||||\r\n\r\n";

// Every field is left at its default except Result. init passes this function to the
// WorkingFolder, so every test runs with the same time zone answer.
TimeZoneInformation Utc()
{
    TimeZoneInformation info;
    info.Result = TIME_ZONE_ID_STANDARD;
    return info;
}

// Missing makes nothing. Every other case makes resources and writes kOldSession at the session
// path, then alters it. SessionBlocked swaps that file for a directory of the same name, and
// CsvBlocked leaves the file and puts a directory where the export goes, so only the export can
// fail. A failing QVERIFY here returns from this helper only; the calling test records the failure
// and goes on.
void PrepareFolder(Folder folder)
{
    if (folder == Folder::Missing)
        return;
    // mkdir fails if resources already exists, so a test calls this at most once and makes no
    // resources folder of its own.
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), kOldSession);
    if (folder == Folder::SessionBlocked)
        QVERIFY(QFile::remove(SessionFilePath()) && QDir().mkdir(SessionFilePath()));
    if (folder == Folder::CsvBlocked)
        QVERIFY(QDir().mkdir(CsvFilePath()));
}

// A session file whose second line the load skips.
const QByteArray kPartlyRead = kOldSession.chopped(2) + "OLD9||5020||1234\r\n"
                             + QByteArray(kOldSession).replace("OLD1", "OLD2");

// What stands at a path when the console reads or saves its files.
enum class PathFault {
    LinkReadInPart,          // quor.dat a link to a file elsewhere, which the load reads in part
    LinkToOtherFsReadInPart, // the same, the file on another file system
    CsvLinkReadInPart,       // quor.csv a link to an export elsewhere, which the import reads in part
    DanglingLinkAtKeptName,  // quor.dat read in part; quor.dat.unread1 a link to nothing
    FifoAfterLoad,           // quor.dat read in part, then a FIFO in its place
    LinkToFifoAfterLoad,     // quor.dat read in part, then a link to a FIFO in its place
    FifoAtCsv,               // quor.dat read in part; a FIFO in place of the export
    FifoAtLog,               // quor.dat read in part; a FIFO in place of the log
    SizeLimit,               // quor.dat read in part; writes past 64 bytes fail
};

// The FIFO is made with owner read and write only. It returns true only when mkfifo reports
// success. Opening a FIFO for writing waits until a reader opens it, which is what the FIFO rows
// of faultsAtThePath guard against.
bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// An export of one flight and a line the import does not take.
QByteArray PartlyReadCsv()
{
    // The export of a one-flight table gets an extra line that is not a row, so the import takes
    // DLH7 and leaves one line out. That makes the next save keep the file aside.
    auto table = std::make_unique<FlightTable>();
    (*table)[0] = SampleFlight(QStringLiteral("DLH7"), HandoffNone);
    return CsvFileBytes(*table) + "garbage\r\n";
}

// Keeps files aside as the program does, but fails the first `failures` times.
FileKeeper FailingKeeper(int failures)
{
    // The lambda is mutable, so each copy counts down its own `failures`. With failures = 1, the
    // first call tests 1 > 0, returns a KeptAside with only the error set, and leaves 0. The
    // second call tests 0 > 0 and hands the path to the real KeepAside. Zero or a negative count
    // never fails.
    return [failures](const QString &path) mutable {
        if (failures-- > 0) {
            KeptAside failed;
            failed.error = path + QStringLiteral(": Read-only file system");
            return failed;
        }
        return KeepAside(path);
    };
}

// The history line and the box of a failed save give the file that failed and why.
void VerifyFailureReported(const Form1 &form, const ScriptedDialogs::Asked &box, const QString &failedFile)
{
    // Checks the two reports of a failed session save: the last history line is the selected one
    // and holds the reason, and the single Ok box repeats that reason under its own heading.
    const QStringList history = ListLines(form.listHistory);
    QVERIFY(!history.contains(QStringLiteral("MESG/ session saved")));
    const QString lead = QStringLiteral("MESG/ session NOT saved: ");
    QVERIFY2(history.last().startsWith(lead), qPrintable(history.last()));
    QCOMPARE(form.listHistory->currentRow(), history.size() - 1);
    const QString reason = history.last().mid(lead.size());
    const QString file = failedFile + QStringLiteral(": ");
    // The reason must be the failed file, ": " and some text after it. For "resources/quor.dat"
    // that is "resources/quor.dat: <system message>", so an empty cause fails the check.
    QVERIFY2(reason.startsWith(file) && reason.size() > file.size(), qPrintable(reason));

    QVERIFY(box.Buttons == MsgButtons::Ok);
    QCOMPARE(box.Title, QStringLiteral("ROZOZ"));
    // The box text is the heading line followed by exactly the reason the history line gave, so
    // both reports must name the same file and cause.
    QCOMPARE(box.Text, QStringLiteral("Session NOT saved.\n") + reason);
}

} // namespace

// These declarations let addColumn and QFETCH carry the enums and FileStep as column types in the
// data rows.
Q_DECLARE_METATYPE(Folder)
Q_DECLARE_METATYPE(PathFault)
Q_DECLARE_METATYPE(FileStep)

class TestSessionWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then runs each slot with its _data rows. It calls init and
    // cleanup around every test by their names, so importedFlightOpensFromItsLine, declared before
    // them, still gets a fresh folder.
    void initTestCase();
    void importedFlightOpensFromItsLine();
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
    void failedWriteLeavesTheSessionFile();
    void setAsideIsTriedAgainAtEachSave_data();
    void setAsideIsTriedAgainAtEachSave();
    void fileChangedOnDiskIsKeptAsSuch();
    void faultsAtThePath_data();
    void faultsAtThePath();
    void saveStoppedAtEachStep_data();
    void saveStoppedAtEachStep();
    void alteredExportComesBackByCallsign();
    void editedExportIsToldAndKept_data();
    void editedExportIsToldAndKept();
    void focusAfterTheEntryPanelHides_data();
    void focusAfterTheEntryPanelHides();
    void tabNeverLandsOutOfView_data();
    void tabNeverLandsOutOfView();

private:
    // Builds a Form1 wired to m_dialogs and to the callback that sets m_ended. A session file that
    // already stands makes the constructor ask "Load previous session?" and take the next scripted
    // answer.
    std::unique_ptr<Form1> MakeForm();

    // An optional, so init can build a new folder for each test and cleanup can destroy it.
    std::optional<WorkingFolder> m_folder;
    // Answers are taken in order as the form asks boxes, and each box asked is appended to
    // AskedBoxes with its text, title and buttons.
    ScriptedDialogs m_dialogs;
    // Set only by the form's ending callback. It tells whether a close let the program end.
    bool m_ended = false;
};

void TestSessionWindow::initTestCase()
{
    // Runs once before any test. The file size limit cases in failedWriteLeavesTheSessionFile and
    // faultsAtThePath depend on the signal set-up it makes.
    UseProgramFileSizeSignal();
}

void TestSessionWindow::init()
{
    // The clock always returns the same date and time, so any text the form builds from the time
    // is the same on each run.
    m_folder.emplace([] { return PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5)); }, Utc);
    // A new ScriptedDialogs drops the answers and recorded boxes left over from the previous row.
    m_dialogs = ScriptedDialogs();
    m_ended = false;
}

void TestSessionWindow::cleanup()
{
    // A hook left by a failed saveStoppedAtEachStep row would otherwise make later saves call
    // _exit.
    SetFileStepHook({});
    m_folder.reset();
}

std::unique_ptr<Form1> TestSessionWindow::MakeForm()
{
    // The form gets the scripted dialogs, a function that always returns 0.5, and a callback that
    // records that the program was asked to end.
    return NewForm(m_dialogs, [] { return 0.5; }, [this] { m_ended = true; });
}

void TestSessionWindow::menuSaveWritesBothFiles()
{
    // resources exists but holds no session file, so the form asks nothing at start and the save
    // takes no box either, as the final check confirms.
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const auto form = MakeForm();
    StoreFlight(form->Flights, 3, SampleFlight(QStringLiteral("BAW3"), HandoffPending));
    StoreFlight(form->Flights, 7, SampleFlight(QStringLiteral("DLH7"), HandoffNone));
    const QStringList logBefore = LogLines();

    form->mnuFileSaveSession->trigger();

    // Both files must match the bytes the shared helpers produce for the same table. A menu save
    // therefore writes the session file and the export together.
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    QCOMPARE(ReadFile(CsvFilePath()), CsvFileBytes(form->Flights));
    QCOMPARE(form->listHistory->currentItem()->text(), QStringLiteral("MESG/ session saved"));
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    // A save adds a history line but no log line.
    QCOMPARE(LogLines(), logBefore);
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());
}

void TestSessionWindow::menuSaveFailure_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QString>("failedFile");
    // Each row names the relative path that the failure report must begin with.
    QTest::newRow("no resources folder") << Folder::Missing << "resources/quor.dat";
    QTest::newRow("folder in place of quor.dat") << Folder::SessionBlocked << "resources/quor.dat";
}

void TestSessionWindow::menuSaveFailure()
{
    QFETCH(Folder, folder);
    QFETCH(QString, failedFile);
    // The form is made before PrepareFolder, so the start finds no session file and the only box
    // is the failure box answered Ok.
    const auto form = MakeForm();
    PrepareFolder(folder);
    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
    m_dialogs.Answers = {MsgAnswer::Ok};
    const int historyBefore = form->listHistory->count();

    form->mnuFileSaveSession->trigger();

    // A failed save adds exactly one history line, the reason.
    QCOMPARE(form->listHistory->count(), historyBefore + 1);
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    VerifyFailureReported(*form, m_dialogs.AskedBoxes.first(), failedFile);
    // The failed save made no resources folder where there was none, and left the one that was
    // there.
    QCOMPARE(QDir(QStringLiteral("resources")).exists(), folder != Folder::Missing);
}

void TestSessionWindow::startUpOffer_data()
{
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QStringList>("callsigns"); // slots 0 to 2 afterwards
    // Two records: kOldSession without its last CRLF, then the copy renamed OLD2. A load puts OLD1
    // in slot 0, OLD2 in slot 1, and leaves slot 2 empty.
    const QByteArray two = kOldSession.chopped(2) + QByteArray(kOldSession).replace("OLD1", "OLD2");
    QTest::newRow("Yes loads") << two << MsgAnswer::Yes << QStringList{"OLD1", "OLD2", ""};
    // A file holding only a line end loads no flight, but it still counts as a load: the log gains
    // its line and the panel shows.
    QTest::newRow("Yes to a file of no flight") << QByteArray("\r\n") << MsgAnswer::Yes << QStringList{"", "", ""};
    // The UTF-8 byte order mark ahead of the first record must not spoil OLD1's callsign.
    QTest::newRow("Yes to a file an editor marked UTF-8") << "\xEF\xBB\xBF" + two << MsgAnswer::Yes
                                                          << QStringList{"OLD1", "OLD2", ""};
    QTest::newRow("No leaves the table empty") << two << MsgAnswer::No << QStringList{"", "", ""};
}

void TestSessionWindow::startUpOffer()
{
    QFETCH(QByteArray, session);
    QFETCH(MsgAnswer, answer);
    QFETCH(QStringList, callsigns);
    // The session file is written before the form exists, so the question comes from the
    // constructor.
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
    // The start writes one log line of its own, and a load adds "Previous session loaded" as a
    // second.
    QCOMPARE(LogLines().size(), loaded ? 2 : 1);
    // Frame2 shows only once flights are loaded, even when the file held no flight.
    QCOMPARE(form->Frame2->isHidden(), !loaded);
    QCOMPARE(ListLines(form->List1), loaded ? LineTexts(MainListLines(form->Flights)) : QStringList());
    if (loaded && !callsigns.first().isEmpty())
        QVERIFY(ListLines(form->List1).join(QLatin1Char('\n')).contains(QStringLiteral("OLD2")));
    // Loading reads the session file and never rewrites it.
    QCOMPARE(ReadFile(SessionFilePath()), session);
    QVERIFY(form->Timer1->isActive());
    // DataTag is sized to UsableSlots whether or not anything loads.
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
    // Both cases leave nothing readable at quor.dat, so the start asks no question and logs only
    // its start line.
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
    // A missing export brings a not-found box, which takes Ok. The other rows answer the import
    // question.
    QTest::newRow("missing file") << false << MsgAnswer::Ok;
    QTest::newRow("No") << true << MsgAnswer::No;
    QTest::newRow("Yes") << true << MsgAnswer::Yes;
}

void TestSessionWindow::csvButton()
{
    QFETCH(bool, csvExists);
    QFETCH(MsgAnswer, answer);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    // A minimal export joined by tabs: three header pieces, one comma-separated row for AFR3 with
    // the note CSV NOTE, and a last piece.
    if (csvExists)
        WriteFile(CsvFilePath(), "h0\th1\th2\tD,AFR3,6020,0101,310,80,6030,0150,6040,EFGH,CSV NOTE\tlast");
    const auto form = MakeForm();
    // BAW3 is held in slot 3 before the import, so a Yes shows what happens to it.
    StoreFlight(form->Flights, 3, SampleFlight(QStringLiteral("BAW3"), HandoffReceived));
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
    // Slot 3 holds BAW3 unless the import took place. A taken row leaves AFR3 there with its note
    // and no handoff state.
    const FlightRecord &flight = form->Flights[3];
    QCOMPARE(flight.Callsign, imported ? QStringLiteral("AFR3") : QStringLiteral("BAW3"));
    QCOMPARE(flight.Notes, imported ? QStringLiteral("CSV NOTE") : QStringLiteral("NOTE BAW3"));
    // A row of another callsign stores a new flight and names the one it replaced.
    QCOMPARE(flight.HandoffState, imported ? int16_t(HandoffNone) : int16_t(HandoffReceived));
    QCOMPARE(ListLines(form->listHistory).filter(QStringLiteral("replaced")),
             imported ? QStringList{QStringLiteral("MESG/ 1 held flight replaced by CSV rows: BAW3")} : QStringList());
    // Only an import that took place adds "CSV loaded" to the log. Declining or a missing file
    // leaves the log as it was.
    QCOMPARE(LogLines(), imported ? logBefore + QStringList{QStringLiteral("CSV loaded")} : logBefore);
    QCOMPARE(form->Frame2->isHidden(), !imported);
    QCOMPARE(ListLines(form->List1), imported ? LineTexts(MainListLines(form->Flights)) : QStringList());
}

void TestSessionWindow::close_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<MsgAnswer>("answer");
    // closes is what close() returns, and saved tells whether quor.dat was rewritten.
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel") << Folder::Ready << MsgAnswer::Cancel << false << false;
    QTest::newRow("No") << Folder::Ready << MsgAnswer::No << true << false;
    QTest::newRow("Yes") << Folder::Ready << MsgAnswer::Yes << true << true;
    // With no resources folder, or a directory at quor.dat, Yes cannot save, so the window refuses
    // to close.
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
    StoreFlight(form->Flights, 5, SampleFlight(QStringLiteral("BAW5"), HandoffNone));
    // A failed save is expected only for a Yes that keeps the window open. Those rows ask a second
    // box, answered by the Ok queued after the answer.
    const bool saveFails = answer == MsgAnswer::Yes && !closes;
    m_dialogs.Answers = {answer, MsgAnswer::Ok};

    QCOMPARE(form->close(), closes);

    QCOMPARE(m_dialogs.AskedBoxes.first().Text, QStringLiteral("Save session before closing?"));
    // Only a close that goes through calls the ending callback and stops both timers.
    QCOMPARE(m_ended, closes);
    QCOMPARE(form->Timer1->isActive(), !closes);
    QCOMPARE(form->TimerServer->isActive(), !closes);
    // Only Ready has an old file whose bytes can be compared. Cancel and No must leave kOldSession
    // as it was.
    if (folder == Folder::Ready)
        QCOMPARE(ReadFile(SessionFilePath()), saved ? SessionFileBytes(form->Flights) : kOldSession);
    QCOMPARE(ListLines(form->listHistory).contains(QStringLiteral("MESG/ session saved")), saved);
    // One box is the close question. A failed save adds its report.
    QCOMPARE(m_dialogs.AskedBoxes.size(), saveFails ? 2 : 1);
    if (saveFails)
        VerifyFailureReported(*form, m_dialogs.AskedBoxes.last(), SessionFilePath());

    // A window kept open still ends on No, knowingly.
    if (!closes) {
        // The second close answers No, so it ends without saving even though the last save failed.
        m_dialogs.Answers = {MsgAnswer::No};
        QVERIFY(form->close());
        QVERIFY(m_ended);
        QVERIFY(!form->Timer1->isActive());
    }
}

void TestSessionWindow::csvExportFailureLeavesSessionSaved_data()
{
    // In the menu rows the one queued answer is the Ok for the export failure box.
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
    // A directory stands at quor.csv while quor.dat can be written, so only the export fails.
    PrepareFolder(Folder::CsvBlocked);
    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
    m_dialogs.Answers = {MsgAnswer::Ok};
    if (atClose) {
        // Yes goes first, for the close question, then Ok for the export failure box.
        m_dialogs.Answers.prepend(MsgAnswer::Yes);
        QVERIFY(form->close());
    } else {
        form->mnuFileSaveSession->trigger();
    }

    QCOMPARE(m_ended, atClose);
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    const QStringList history = ListLines(form->listHistory);
    // "session saved" is the second-to-last line and the export failure the last, so the save is
    // reported before the export.
    QCOMPARE(history.at(history.size() - 2), QStringLiteral("MESG/ session saved"));
    const QString lead = QStringLiteral("MESG/ CSV export NOT written: resources/quor.csv: ");
    QVERIFY2(history.last().startsWith(lead) && history.last().size() > lead.size(), qPrintable(history.last()));
    QCOMPARE(form->listHistory->currentRow(), history.size() - 1);
    const ScriptedDialogs::Asked &box = m_dialogs.AskedBoxes.last();
    // The box text ends with the history line after its lead, for example "resources/quor.csv:
    // <system message>", under the two heading lines.
    QCOMPARE(box.Text, QStringLiteral("Session saved.\nCSV export NOT written.\n") +
                           history.last().mid(QStringLiteral("MESG/ CSV export NOT written: ").size()));
    QCOMPARE(box.Title, QStringLiteral("ROZOZ"));
    // Every queued answer was taken, so the failure box was asked in the close case too.
    QVERIFY(m_dialogs.Answers.isEmpty());
}

void TestSessionWindow::unreadFileIsNeverReplaced_data()
{
    QTest::addColumn<bool>("csv"); // the CSV import, else the session offered at start
    QTest::addColumn<QString>("historyLead");
    QTest::addColumn<QString>("boxLead");
    QTest::addColumn<bool>("midway"); // the read fails after passing the file's bytes on, else before
    // Four rows: each file read fails either before passing anything on or after passing all its
    // bytes to the sink.
    for (const bool midway : {false, true}) {
        const char *when = midway ? ", failing midway" : "";
        QTest::newRow(qPrintable(QStringLiteral("session file%1").arg(when)))
            << false << "MESG/ session NOT loaded: " << "Session NOT loaded.\n" << midway;
        QTest::newRow(qPrintable(QStringLiteral("CSV file%1").arg(when)))
            << true << "MESG/ CSV NOT imported: " << "CSV NOT imported.\n" << midway;
    }
}

// A file that cannot be read (an I/O error here, from the injected reader) is
// told, not logged as loaded, and moved out of the save's way; what it passed
// on before the error reaches no slot, so the table holds nothing half read.
void TestSessionWindow::unreadFileIsNeverReplaced()
{
    QFETCH(bool, csv);
    QFETCH(QString, historyLead);
    QFETCH(QString, boxLead);
    QFETCH(bool, midway);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    // The form is made before the file is written, so the start asks nothing. The load below then
    // asks its question, answered by the first Yes.
    const auto form = MakeForm();
    const QString path = csv ? CsvFilePath() : SessionFilePath();
    const QByteArray unread = csv ? QByteArray("h0\th1\th2\tD,AFR3,6020,0101,310,80,6030,0150,6040,EFGH,N\tlast")
                                  : kOldSession;
    WriteFile(path, unread);
    // The injected reader stands in for the real read. In the midway rows it first passes the
    // whole file to the sink; in every case it returns a FileRead that carries an error.
    form->ReadFile = [midway, unread](const QString &file, const PieceSink &sink) {
        if (midway)
            sink(unread);
        FileRead failed;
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
    // The unread file is renamed by adding ".unread1" to its path.
    const QString keptAs = path + QStringLiteral(".unread1");
    const QString kept = path + QStringLiteral(" kept as ") + keptAs;
    QCOMPARE(m_dialogs.AskedBoxes.size(), 2);
    // For the session row the text reads "Session NOT loaded.\nresources/quor.dat: Input/output
    // error\nresources/quor.dat kept as resources/quor.dat.unread1.".
    QCOMPARE(m_dialogs.AskedBoxes[1].Text, boxLead + error + QStringLiteral("\n") + kept + QStringLiteral("."));
    QCOMPARE(m_dialogs.AskedBoxes[1].Title, QStringLiteral("ROZOZ"));
    QCOMPARE(ListLines(form->listHistory).mid(form->listHistory->count() - 2),
             (QStringList{historyLead + error, QStringLiteral("MESG/ ") + kept}));
    // A failed read adds no "loaded" line to the log.
    QCOMPARE(LogLines(), logBefore);
    // Even the midway rows, whose reader passed every byte on, leave no slot in use.
    QVERIFY(std::none_of(form->Flights.begin(), form->Flights.end(), [](const FlightRecord &f) { return f.InUse(); }));
    QVERIFY(form->Frame2->isHidden());

    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
    // The save runs after the failed read, with BAW1 now in the table.
    form->mnuFileSaveSession->trigger();
    // The kept copy still holds the unread bytes after the save, and the fresh session file sits
    // at the old path.
    QCOMPARE(ReadFile(keptAs), unread);
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
}

void TestSessionWindow::flightsComeBackAfterClose()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    auto first = MakeForm();
    StoreFlight(first->Flights, 3, SampleFlight(QStringLiteral("BAW3"), HandoffNone));
    StoreFlight(first->Flights, 7, SampleFlight(QStringLiteral("DLH7"), HandoffReceived));
    // Yes answers the close question, so the first form saves before it ends.
    m_dialogs.Answers = {MsgAnswer::Yes};
    QVERIFY(first->close());
    QVERIFY(m_ended);

    // This Yes answers the second form's start offer, so the saved session loads.
    m_dialogs.Answers = {MsgAnswer::Yes};
    const auto second = MakeForm();
    // The loaded flights fill slots from 0 in the order they were saved: slot 3 to 0 and slot 7 to
    // 1.
    QCOMPARE(RecordFields(second->Flights[0]), RecordFields(first->Flights[3]));
    QCOMPARE(RecordFields(second->Flights[1]), RecordFields(first->Flights[7]));
    QVERIFY(!second->Flights[2].InUse());
    const QString list = ListLines(second->List1).join(QLatin1Char('\n'));
    QVERIFY2(list.contains(QStringLiteral("BAW3")) && list.contains(QStringLiteral("DLH7")), qPrintable(list));
    // The main list is rebuilt from the loaded table.
    QCOMPARE(ListLines(second->List1), LineTexts(MainListLines(second->Flights)));
}

void TestSessionWindow::csvTakesBackSavedFlights_data()
{
    QTest::addColumn<bool>("holding"); // the second console holds KLM9 in slot 0 and BAW3 in slot 4
    QTest::addColumn<QList<int>>("places");   // where BAW3 and DLH7 come back
    // places holds where BAW3 and DLH7 land after the import, in that order.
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
    StoreFlight(first->Flights, 3, SampleFlight(QStringLiteral("BAW3"), HandoffNone));
    // A note holding a comma and quotes must come back unchanged through the export.
    first->Flights[3].Notes = QStringLiteral("CLIMB, THEN \"DIRECT\"");
    StoreFlight(first->Flights, 7, SampleFlight(QStringLiteral("DLH7"), HandoffReceived));
    first->Flights[7].Eqpt = QStringLiteral("A388");
    first->mnuFileSaveSession->trigger();
    const QByteArray csv = ReadFile(CsvFilePath());

    // The first form's save left a session file, so the second form's start asks. No keeps its
    // table empty.
    m_dialogs.Answers = {MsgAnswer::No}; // no previous session
    const auto second = MakeForm();
    const FlightRecord klm = SampleFlight(QStringLiteral("KLM9"), HandoffReceived);
    // The held BAW3 is pending and has its own route and first waypoint. In the holding row it
    // must not be written over by position.
    FlightRecord held = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    held.Fplan = QStringLiteral("HELD ROUTE");
    held.Wpt1 = QStringLiteral("6020");
    if (holding) {
        StoreFlight(second->Flights, 0, klm);
        StoreFlight(second->Flights, 4, held);
    }
    const QStringList logBefore = LogLines();
    m_dialogs.Answers = {MsgAnswer::Yes};

    second->cmdImportCSV->click();

    // BAW3 is matched by callsign into slot 4 and DLH7 goes to the free slot 1. KLM9 in slot 0
    // stays as it was.
    QCOMPARE(ExportedFields(second->Flights[places[0]]), ExportedFields(first->Flights[3]));
    QCOMPARE(ExportedFields(second->Flights[places[1]]), ExportedFields(first->Flights[7]));
    if (holding) {
        QCOMPARE(RecordFields(second->Flights[0]), RecordFields(klm));
        // The held BAW3 keeps its route and pending state although its exported fields now equal
        // the saved flight's.
        QCOMPARE(second->Flights[4].Fplan, held.Fplan);
        QCOMPARE(second->Flights[4].HandoffState, int16_t(HandoffPending));
    } else {
        // On a fresh console, exporting the imported table gives back the same bytes, so the
        // import loses nothing the export wrote.
        QCOMPARE(CsvFileBytes(second->Flights), csv);
    }
    QCOMPARE(std::count_if(second->Flights.begin(), second->Flights.end(), [](const FlightRecord &f) { return f.InUse(); }),
             holding ? 3 : 2);
    QCOMPARE(LogLines(), logBefore + QStringList{QStringLiteral("CSV loaded")});
    QCOMPARE(ListLines(second->List1), LineTexts(MainListLines(second->Flights)));
    QVERIFY(!second->Frame2->isHidden());
    // The import leaves the CSV file as it was.
    QCOMPARE(ReadFile(CsvFilePath()), csv);
}

void TestSessionWindow::csvIntoFullTableIsSaidAndKept()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const auto form = MakeForm();
    // Every usable slot gets a callsign F0, F1 and so on, so no slot is free.
    for (int slot = 0; slot < UsableSlots; ++slot)
        form->Flights[slot].Callsign = QStringLiteral("F%1").arg(slot);
    auto file = std::make_unique<FlightTable>();
    (*file)[0] = SampleFlight(QStringLiteral("NEW1"), HandoffNone);
    (*file)[1] = SampleFlight(QStringLiteral("F9"), HandoffNone);
    (*file)[2] = SampleFlight(QStringLiteral("NEW2"), HandoffNone);
    // The file has three rows. F9 matches slot 9 and replaces it; NEW1 and NEW2 find no free slot,
    // which makes the "2 CSV rows not imported" below.
    const QByteArray csv = CsvFileBytes(*file);
    WriteFile(CsvFilePath(), csv);
    m_dialogs.Answers = {MsgAnswer::Yes};

    form->cmdImportCSV->click();

    QCOMPARE(ExportedFields(form->Flights[9]), ExportedFields((*file)[1]));
    QCOMPARE(FindFirstSlot(form->Flights, QStringLiteral("NEW1")), -1);
    QCOMPARE(form->listHistory->currentItem()->text(), QStringLiteral("MESG/ 2 CSV rows not imported"));
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    // An import that leaves rows out still counts as loaded in the log.
    QCOMPARE(LogLines().last(), QStringLiteral("CSV loaded"));

    // The flights left out stay in the file, which the save would replace.
    form->mnuFileSaveSession->trigger();
    const QStringList history = ListLines(form->listHistory);
    // The keep is reported before "session saved", so the file is moved aside before the new
    // export takes its name.
    QCOMPARE(history.mid(history.size() - 2),
             (QStringList{"MESG/ 2 CSV rows not imported: resources/quor.csv kept as resources/quor.csv.unread1",
                          "MESG/ session saved"}));
    QCOMPARE(ReadFile(CsvFilePath() + QStringLiteral(".unread1")), csv);
    // The export at quor.csv now holds the table as imported, without NEW1 or NEW2.
    QCOMPARE(ReadFile(CsvFilePath()), CsvFileBytes(form->Flights));
}

void TestSessionWindow::skippedSessionLinesAreKept_data()
{
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QStringList>("callsigns"); // slots 0 to 2 after the load
    // "menu" saves from the menu. "Yes" and "No" answer the close question.
    QTest::addColumn<QString>("saveBy");         // "menu", or the answer at close
    QTest::addColumn<QString>("keptLine");       // empty: the file is not kept
    const QByteArray second = QByteArray(kOldSession).replace("OLD1", "OLD2");
    // The short OLD9 line in the middle is not loaded, so OLD2 lands in slot 2 and slot 1 stays
    // empty.
    const QByteArray threeLines = kOldSession.chopped(2) + "OLD9||5020||1234\r\n" + second;
    const QString oneKept = QStringLiteral(
        "MESG/ 1 session line not loaded at start: resources/quor.dat kept as resources/quor.dat.unread1");
    const QStringList twoLoaded = {"OLD1", "", "OLD2"};
    QTest::newRow("short line, menu save") << threeLines << twoLoaded << "menu" << oneKept;
    QTest::newRow("short line, Yes at close") << threeLines << twoLoaded << "Yes" << oneKept;
    // No at close writes nothing, so the file read is neither replaced nor kept.
    QTest::newRow("short line, No at close") << threeLines << twoLoaded << "No" << QString();
    // Two lines that are not records are counted. The empty line between them is not.
    QTest::newRow("garbage") << QByteArray("garbage\r\n\r\nmore garbage") << QStringList{"", "", ""} << "menu"
                             << QStringLiteral("MESG/ 2 session lines not loaded at start: resources/quor.dat kept as "
                                               "resources/quor.dat.unread1");
    QTest::newRow("every line loaded") << kOldSession.chopped(2) + second << QStringList{"OLD1", "OLD2", ""} << "menu"
                                       << QString();
    const QString oneNotWhole = QStringLiteral(
        "MESG/ 1 session line not read whole at start: resources/quor.dat kept as resources/quor.dat.unread1");
    // With a bare LF ending OLD1's record, OLD2 runs onto the same CRLF line. The load takes OLD1
    // from it but counts the line as not read whole.
    QTest::newRow("LF alone joins two records") << QByteArray(kOldSession).replace("||\r\n\r\n", "||\n") + second
                                                << QStringList{"OLD1", "", ""} << "menu" << oneNotWhole;
    // An extra "||" in the note field splits the line into one field more than a record has.
    QTest::newRow("|| inside a value") << QByteArray(kOldSession).replace("NOTE", "SEE||NOTE")
                                       << QStringList{"OLD1", "", ""} << "Yes" << oneNotWhole;
    // A NUL byte replaces one of the two bars that end a field.
    QTest::newRow("NUL over a |") << QByteArray(kOldSession).replace("W||0", QByteArray("W\0|0", 5))
                                  << QStringList{"OLD1", "", ""} << "menu" << oneNotWhole;
    // "502030" is longer than its field takes, so the value is cut and the line counts as not read
    // whole.
    QTest::newRow("a field cut to its limit") << QByteArray(kOldSession).replace("||5020||", "||502030||")
                                              << QStringList{"OLD1", "", ""} << "menu" << oneNotWhole;
    // One record cut to its limit, then a short OLD9 line, then OLD2. The history line counts each
    // kind once.
    QTest::newRow("both kinds") << QByteArray(kOldSession).replace("||5020||", "||502030||").chopped(2)
                                       + "OLD9||5020\r\n" + second
                                << QStringList{"OLD1", "", "OLD2"} << "menu"
                                << QStringLiteral("MESG/ 1 session line not loaded, 1 session line not read whole at "
                                                  "start: resources/quor.dat kept as resources/quor.dat.unread1");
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
    // A load that skipped lines is still logged as loaded.
    QCOMPARE(LogLines().last(), QStringLiteral("Previous session loaded"));
    const QStringList historyAtStart = ListLines(form->listHistory);

    if (saveBy == QStringLiteral("menu")) {
        form->mnuFileSaveSession->trigger();
    } else {
        // The close question gets Yes or No, per the row.
        m_dialogs.Answers = {saveBy == QStringLiteral("Yes") ? MsgAnswer::Yes : MsgAnswer::No};
        QVERIFY(form->close());
    }

    const QString keptAs = SessionFilePath() + QStringLiteral(".unread1");
    const bool saved = saveBy != QStringLiteral("No");
    // Any save replaces the file. No at close leaves it as it was read.
    QCOMPARE(ReadFile(SessionFilePath()), saved ? SessionFileBytes(form->Flights) : session);
    QCOMPARE(ReadFile(keptAs), keptLine.isEmpty() ? QByteArray() : session);
    QStringList added = historyAtStart;
    if (!keptLine.isEmpty())
        added << keptLine;
    if (saved)
        added << QStringLiteral("MESG/ session saved");
    QCOMPARE(ListLines(form->listHistory), added);
    QVERIFY(m_dialogs.Answers.isEmpty());
    // A menu save asks only the start box. A close also asks the close question.
    QCOMPARE(m_dialogs.AskedBoxes.size(), saveBy == QStringLiteral("menu") ? 1 : 2);

    // Kept once: later saves write over the new file alone.
    if (saveBy == QStringLiteral("menu")) {
        // The second save finds the file it would write over is its own, so it keeps nothing and
        // adds only "session saved".
        form->mnuFileSaveSession->trigger();
        QVERIFY(!QFileInfo::exists(SessionFilePath() + QStringLiteral(".unread2")));
        QCOMPARE(ListLines(form->listHistory), added << QStringLiteral("MESG/ session saved"));
    }
}

// The write fails (a file size limit stands for a full disk): the session
// file read in part stays where it is, nothing is moved aside, and the box
// gives the system's reason. The next save keeps it, then writes.
void TestSessionWindow::failedWriteLeavesTheSessionFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), kPartlyRead);
    m_dialogs.Answers = {MsgAnswer::Yes};
    const auto form = MakeForm();
    StoreFlight(form->Flights, 5, SampleFlight(QStringLiteral("BAW5"), HandoffNone));
    m_dialogs.Answers = {MsgAnswer::Ok};
    {
        // Writes past 64 bytes fail only while limit lives. The limit ends with the block, before
        // the checks and the second save.
        const FileSizeLimit limit(64);
        form->mnuFileSaveSession->trigger();
    }
    VerifyFailureReported(*form, m_dialogs.AskedBoxes.last(), SessionFilePath());
    // The box ends with the system text for EFBIG, the error a write past the size limit reports.
    QVERIFY2(m_dialogs.AskedBoxes.last().Text.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(m_dialogs.AskedBoxes.last().Text));
    QCOMPARE(ReadFile(SessionFilePath()), kPartlyRead);
    // Only quor.dat remains: no kept copy, no leftover new file and no export, so a failed session
    // write stops the save before the export.
    QCOMPARE(QDir(QStringLiteral("resources")).entryList(QDir::Files), QStringList{"quor.dat"});

    // Without the limit, the same save first keeps the partly read file as .unread1 and then
    // writes.
    form->mnuFileSaveSession->trigger();
    QCOMPARE(ReadFile(SessionFilePath() + QStringLiteral(".unread1")), kPartlyRead);
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("MESG/ session saved"));
}

void TestSessionWindow::setAsideIsTriedAgainAtEachSave_data()
{
    QTest::addColumn<bool>("unreadCsv"); // a CSV file that cannot be read, else a session file read in part
    QTest::addColumn<bool>("atClose");   // the second save by Yes at close, else the menu
    QTest::newRow("session read in part, menu twice") << false << false;
    QTest::newRow("session read in part, menu, then Yes at close") << false << true;
    QTest::newRow("unreadable CSV file, not moved when read") << true << false;
}

// A set-aside that fails once (a folder read-only for a moment) refuses that
// save only; the next save moves the file and writes.
void TestSessionWindow::setAsideIsTriedAgainAtEachSave()
{
    QFETCH(bool, unreadCsv);
    QFETCH(bool, atClose);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const QString kept = unreadCsv ? CsvFilePath() : SessionFilePath();
    // A CSV row with AFR3 and empty fields. In that row the reader below fails, so these bytes are
    // never read.
    const QByteArray keptBytes = unreadCsv ? QByteArray("h0\th1\th2\tD,AFR3,,,,,,,,,N\tlast") : kPartlyRead;
    WriteFile(kept, keptBytes);
    m_dialogs.Answers = {unreadCsv ? MsgAnswer::No : MsgAnswer::Yes};
    const auto form = MakeForm();
    // The replaced keeper fails its first call only, so the first move aside fails and the second
    // goes through.
    form->KeepFileAside = FailingKeeper(1);
    StoreFlight(form->Flights, 5, SampleFlight(QStringLiteral("BAW5"), HandoffNone));
    if (unreadCsv) {
        // This reader fails at once. The move the import tries after a failed read is the keeper's
        // first call, which fails.
        form->ReadFile = [](const QString &file, const PieceSink &) {
            FileRead failed;
            failed.error = file + QStringLiteral(": Input/output error");
            return failed;
        };
        m_dialogs.Answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        form->cmdImportCSV->click();
        // The unread CSV stays in place, and the history says the next save will move it first.
        QCOMPARE(ListLines(form->listHistory).last(),
                 QStringLiteral("MESG/ resources/quor.csv not moved aside (resources/quor.csv: Read-only file "
                                "system), the next save moves it first"));
    } else {
        m_dialogs.Answers = {MsgAnswer::Ok};
        form->mnuFileSaveSession->trigger();
        // The session row's first save must keep the partly read file. When that move fails, it
        // refuses to write at all.
        QCOMPARE(m_dialogs.AskedBoxes.last().Text,
                 QStringLiteral("Session NOT saved.\nresources/quor.dat: to be kept, but not moved aside "
                                "(resources/quor.dat: Read-only file system), so not replaced"));
    }
    // After the failed move, the file to be kept still holds its original bytes.
    QCOMPARE(ReadFile(kept), keptBytes);

    // Yes answers the close question. A menu save asks no box.
    m_dialogs.Answers = {MsgAnswer::Yes};
    if (atClose)
        QVERIFY(form->close());
    else
        form->mnuFileSaveSession->trigger();

    const QString keptAs = kept + QStringLiteral(".unread1");
    QCOMPARE(ReadFile(keptAs), keptBytes);
    QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    QCOMPARE(ReadFile(CsvFilePath()), CsvFileBytes(form->Flights));
    // The reason in the keep line differs: an unread CSV was "not read", while the partly read
    // session had a line not loaded.
    const QString why = unreadCsv ? QStringLiteral("not read") : QStringLiteral("1 session line not loaded at start");
    QVERIFY(ListLines(form->listHistory).contains(QStringLiteral("MESG/ ") + why + QStringLiteral(": ") + kept
                                                  + QStringLiteral(" kept as ") + keptAs));
    QCOMPARE(ListLines(form->listHistory).last(), QStringLiteral("MESG/ session saved"));
}

// A file replaced on disk since it was read in part is kept too, under its own name.
void TestSessionWindow::fileChangedOnDiskIsKeptAsSuch()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), kPartlyRead);
    m_dialogs.Answers = {MsgAnswer::Yes};
    const auto form = MakeForm();
    // After the load, the session file is rewritten on disk with a full NEW1 record.
    const QByteArray replaced = QByteArray(kOldSession).replace("OLD1", "NEW1");
    WriteFile(SessionFilePath(), replaced);

    form->mnuFileSaveSession->trigger();

    // What is kept is the file now on disk, not the bytes that were read, and the history says it
    // changed on disk.
    QCOMPARE(ReadFile(SessionFilePath() + QStringLiteral(".unread1")), replaced);
    QCOMPARE(ListLines(form->listHistory).mid(form->listHistory->count() - 2),
             (QStringList{"MESG/ changed on disk since it was read: resources/quor.dat kept as resources/quor.dat.unread1",
                          "MESG/ session saved"}));
}

void TestSessionWindow::faultsAtThePath_data()
{
    QTest::addColumn<PathFault>("fault");
    QTest::addColumn<QString>("keptAs"); // where the save keeps what was read; empty: nowhere
    QTest::addColumn<QString>("box");    // what the save's box says; empty: no box
    // The kept name that all session rows expect except where a row says otherwise.
    const QString kept = QStringLiteral("resources/quor.dat.unread1");
    QTest::newRow("link to a file read in part") << PathFault::LinkReadInPart << kept << QString();
    QTest::newRow("link to a file on another file system read in part")
        << PathFault::LinkToOtherFsReadInPart << kept << QString();
    QTest::newRow("link to an export read in part")
        << PathFault::CsvLinkReadInPart << "resources/quor.csv.unread1" << QString();
    QTest::newRow("dangling link at the kept name")
        << PathFault::DanglingLinkAtKeptName << "resources/quor.dat.unread2" << QString();
    QTest::newRow("FIFO in place of the file read in part")
        << PathFault::FifoAfterLoad << QString()
        << "Session NOT saved.\nresources/quor.dat: not a regular file (a FIFO), so not replaced";
    QTest::newRow("link to a FIFO in place of the file read in part")
        << PathFault::LinkToFifoAfterLoad << QString()
        << "Session NOT saved.\nresources/quor.dat: to be kept, but not moved aside (resources/quor.dat: not a "
           "regular file (a FIFO)), so not replaced";
    QTest::newRow("FIFO in place of the export")
        << PathFault::FifoAtCsv << kept
        << "Session saved.\nCSV export NOT written.\nresources/quor.csv: not a regular file (a FIFO), so not replaced";
    QTest::newRow("FIFO in place of the log") << PathFault::FifoAtLog << kept << QString();
    QTest::newRow("file size limit, the signal as the program takes it")
        << PathFault::SizeLimit << QString()
        << QStringLiteral("Session NOT saved.\nresources/quor.dat: ") + QString::fromLocal8Bit(std::strerror(EFBIG));
}

// Whatever stands at a path, the save waits on nothing and never ends the
// program: what was read is kept as data (never a link in its place), nothing
// is written through a link, and a save it cannot make is refused with the
// reason, nothing in the table lost.
void TestSessionWindow::faultsAtThePath()
{
    QFETCH(PathFault, fault);
    QFETCH(QString, keptAs);
    QFETCH(QString, box);
    // The folder outside resources holds link targets. missing is never created, so it names a
    // place a dangling link points to.
    QTemporaryDir elsewhere;
    std::optional<QTemporaryDir> otherFs;
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    const bool csv = fault == PathFault::CsvLinkReadInPart;
    const QByteArray read = csv ? PartlyReadCsv() : kPartlyRead;
    QString store = elsewhere.filePath(QStringLiteral("store"));
    const QString missing = elsewhere.filePath(QStringLiteral("missing"));
    switch (fault) {
    case PathFault::LinkToOtherFsReadInPart:
        // A folder under /dev/shm. The row is skipped unless its device differs from the current
        // folder's.
        otherFs.emplace(QStringLiteral("/dev/shm/vardel-XXXXXX"));
        if (!otherFs->isValid() || IdentityAt(otherFs->path())->device == IdentityAt(QStringLiteral("."))->device)
            QSKIP("no second file system here");
        store = otherFs->filePath(QStringLiteral("store"));
        // The other-file-system case then builds its link the same way, with store moved there.
        [[fallthrough]];
    case PathFault::LinkReadInPart:
    case PathFault::CsvLinkReadInPart:
        WriteFile(store, read);
        // QFile::link makes a symbolic link at quor.dat, or at quor.csv in the CSV row, pointing
        // to store.
        QVERIFY(QFile::link(store, csv ? CsvFilePath() : SessionFilePath()));
        break;
    default:
        // Every other fault starts from the partly read session written in place.
        WriteFile(SessionFilePath(), read);
    }
    if (fault == PathFault::DanglingLinkAtKeptName)
        QVERIFY(QFile::link(missing, SessionFilePath() + QStringLiteral(".unread1")));
    if (fault == PathFault::FifoAtCsv)
        QVERIFY(MakeFifo(CsvFilePath()));
    if (fault == PathFault::FifoAtLog)
        QVERIFY(MakeFifo(QStringLiteral("quor.log")));
    // The first Yes loads the session at start. The second answers the import question in the CSV
    // row and is dropped below in the others.
    m_dialogs.Answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    const auto form = MakeForm();
    if (csv)
        form->cmdImportCSV->click();
    // After the load, quor.dat is replaced by a FIFO. The save must not open it and wait.
    if (fault == PathFault::FifoAfterLoad)
        QVERIFY(QFile::remove(SessionFilePath()) && MakeFifo(SessionFilePath()));
    if (fault == PathFault::LinkToFifoAfterLoad) {
        QVERIFY(MakeFifo(store));
        // store becomes a FIFO and quor.dat a link to it, so keeping the file means moving a link
        // whose target is not a regular file.
        QVERIFY(QFile::remove(SessionFilePath()) && QFile::link(store, SessionFilePath()));
    }
    StoreFlight(form->Flights, 5, SampleFlight(QStringLiteral("BAW5"), HandoffNone));
    // A copy of the table, to prove after the save that no slot changed.
    const auto table = std::make_unique<FlightTable>(form->Flights);
    // A refused save must leave the same kind of entry at quor.dat as before it.
    const QString kindBefore = KindAt(SessionFilePath());
    m_dialogs.Answers = {MsgAnswer::Ok};
    m_dialogs.AskedBoxes.clear();

    {
        std::optional<FileSizeLimit> limit;
        if (fault == PathFault::SizeLimit)
            limit.emplace(64);
        form->mnuFileSaveSession->trigger();
    }

    QCOMPARE(m_dialogs.AskedBoxes.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QCOMPARE(m_dialogs.AskedBoxes.last().Text, box);
    for (int slot = 0; slot < UsableSlots; ++slot)
        QCOMPARE(RecordFields(form->Flights[slot]), RecordFields((*table)[slot]));
    // Every box that does not begin "Session NOT saved" counts as saved. The export failure box of
    // FifoAtCsv is one of these.
    const bool saved = !box.startsWith(QLatin1String("Session NOT saved"));
    // "session saved" is the last history line only when no box was asked. With FifoAtCsv the
    // export failure comes after it.
    QCOMPARE(ListLines(form->listHistory).last() == QLatin1String("MESG/ session saved"), saved && box.isEmpty());
    // A save that went through leaves a regular file at quor.dat, even where a link stood.
    QCOMPARE(KindAt(SessionFilePath()), saved ? QStringLiteral("file") : kindBefore);
    if (saved)
        QCOMPARE(ReadFile(SessionFilePath()), SessionFileBytes(form->Flights));
    if (!keptAs.isEmpty()) {
        QCOMPARE(KindAt(keptAs), QStringLiteral("file"));
        QCOMPARE(ReadFile(keptAs), read);
        // Kept for what its read left out: the file at the end of a link is the one read.
        const QStringList told = ListLines(form->listHistory).filter(QStringLiteral(" kept as ") + keptAs);
        // Exactly one history line names the kept file. It gives what the read left out, with "
        // not ", and never "changed", so reading through a link does not count as a change on
        // disk.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QLatin1String(" not ")) && !told.first().contains(QLatin1String("changed")),
                 qPrintable(told.first()));
    }
    // What a link led to is as it was; a dangling link is not written through.
    if (KindAt(store) == QLatin1String("file"))
        QCOMPARE(ReadFile(store), read);
    // Nothing was made at the dangling link's target.
    QCOMPARE(KindAt(missing), QStringLiteral("nothing"));
    if (fault == PathFault::FifoAtCsv)
        QCOMPARE(KindAt(CsvFilePath()), QStringLiteral("fifo"));
}

void TestSessionWindow::saveStoppedAtEachStep_data()
{
    // The hook matches a path and a step. An empty path matches no save.
    QTest::addColumn<QString>("file"); // the file at whose step the save stops; empty: never stopped
    QTest::addColumn<FileStep>("step");
    QTest::addColumn<bool>("sessionNew"); // quor.dat holds the new session afterwards
    QTest::addColumn<bool>("kept");       // the file read in part stands kept as quor.dat.unread1
    // The steps a save passes for each file, in the order listed.
    const std::pair<const char *, FileStep> steps[] = {
        {"looking at what stands there", FileStep::Look}, {"creating the new file", FileStep::Create},
        {"writing it", FileStep::Write},                  {"syncing it", FileStep::Sync},
        {"keeping the old file", FileStep::Keep},         {"renaming the new file over it", FileStep::Replace},
    };
    for (const auto &[name, step] : steps)
        QTest::newRow(qPrintable(QStringLiteral("quor.dat: before ") + QLatin1String(name)))
            << SessionFilePath() << step << false << (step == FileStep::Replace);
    for (const auto &[name, step] : steps) {
        // quor.csv has no Keep step here: the export was written whole and never imported. Its
        // steps come after quor.dat is replaced and kept.
        if (step != FileStep::Keep)
            QTest::newRow(qPrintable(QStringLiteral("quor.csv: before ") + QLatin1String(name)))
                << CsvFilePath() << step << true << true;
    }
    // With an empty path the hook never fires and the save runs to the end.
    QTest::newRow("never stopped") << QString() << FileStep::Look << true << true;
}

// A save killed before any of its system calls (a child process ends there)
// leaves a session file the next start loads, the old one or the new one, and
// the file read in part whole under its kept name once that name stands.
void TestSessionWindow::saveStoppedAtEachStep()
{
    QFETCH(QString, file);
    QFETCH(FileStep, step);
    QFETCH(bool, sessionNew);
    QFETCH(bool, kept);
    // Two exit codes tell a save stopped by the hook from one that ran through.
    constexpr int kStopped = 3;
    constexpr int kRanThrough = 4;
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    WriteFile(SessionFilePath(), kPartlyRead);
    WriteFile(CsvFilePath(), CsvFileBytes(*std::make_unique<FlightTable>()));
    QByteArray newSession;
    {
        m_dialogs.Answers = {MsgAnswer::Yes};
        const auto form = MakeForm();
        StoreFlight(form->Flights, 5, SampleFlight(QStringLiteral("BAW5"), HandoffNone));
        newSession = SessionFileBytes(form->Flights);
        // Installed only in the parent before fork, and inherited by the child. _exit ends the
        // child at once, without destructors or atexit handlers, as a kill would.
        SetFileStepHook([&](const QString &path, FileStep at) {
            if (path == file && at == step)
                _exit(kStopped);
        });
        // Only the child saves. The parent waits, then reads what the child left on disk.
        const pid_t child = fork();
        if (child == 0) {
            form->mnuFileSaveSession->trigger();
            _exit(kRanThrough);
        }
        // The parent clears the hook so nothing it does later can call _exit.
        SetFileStepHook({});
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Stopped rows must end with kStopped, proving the hook fired at the step, and the
        // never-stopped row with kRanThrough.
        QCOMPARE(WEXITSTATUS(status), file.isEmpty() ? kRanThrough : kStopped);
    }

    QCOMPARE(KindAt(SessionFilePath()), QStringLiteral("file"));
    QCOMPARE(ReadFile(SessionFilePath()), sessionNew ? newSession : kPartlyRead);
    QCOMPARE(ReadFile(SessionFilePath() + QStringLiteral(".unread1")), kept ? kPartlyRead : QByteArray());
    // A fresh ScriptedDialogs, so the first recorded box is the new form's start offer.
    m_dialogs = ScriptedDialogs();
    m_dialogs.Answers = {MsgAnswer::Yes};
    const auto next = MakeForm();
    QCOMPARE(m_dialogs.AskedBoxes.first().Text, QStringLiteral("Load previous session?"));
    const QStringList loaded = {next->Flights[0].Callsign, next->Flights[1].Callsign, next->Flights[2].Callsign};
    // A new session packs OLD1, OLD2 and BAW5 into slots 0 to 2. The old file loads with slot 1
    // empty, as the short line leaves it.
    const QStringList expected = sessionNew ? QStringList{"OLD1", "OLD2", "BAW5"} : QStringList{"OLD1", "", "OLD2"};
    QCOMPARE(loaded, expected);
}

// An export an editor changed (a byte order mark, LF line ends, a garbage line,
// the last row without its line end) still comes back by callsign: no held
// flight is written by position; the row left out is said once and the file
// is kept from the next save.
void TestSessionWindow::alteredExportComesBackByCallsign()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    auto file = std::make_unique<FlightTable>();
    (*file)[0] = SampleFlight(QStringLiteral("DLH7"), HandoffNone);
    (*file)[1] = SampleFlight(QStringLiteral("TCAS"), HandoffNone);
    // The export is altered with a byte order mark, LF line ends, a garbage line before the TCAS
    // row, and its last bytes cut.
    const QByteArray csv = "\xEF\xBB\xBF" + CsvFileBytes(*file).replace("\r\n", "\n").replace("C\tTCAS", "garbage\nC\tTCAS").chopped(2);
    WriteFile(CsvFilePath(), csv);
    m_dialogs.Answers = {MsgAnswer::No};
    const auto form = MakeForm();
    FlightRecord held = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    held.Fplan = QStringLiteral("HELD ROUTE");
    // The held BAW3 is pending in slot 0, where DLH7 would land if rows were taken by position.
    StoreFlight(form->Flights, 0, held);
    m_dialogs.Answers = {MsgAnswer::Yes};

    form->cmdImportCSV->click();

    // Slot 0 keeps every field of the held flight. DLH7 and TCAS fill the free slots 1 and 2.
    QCOMPARE(RecordFields(form->Flights[0]), RecordFields(held));
    QCOMPARE(ExportedFields(form->Flights[1]), ExportedFields((*file)[0]));
    QCOMPARE(ExportedFields(form->Flights[2]), ExportedFields((*file)[1]));
    // The one line not taken is reported once, in one history line, and no other CSV line is
    // added.
    QCOMPARE(ListLines(form->listHistory).filter(QStringLiteral("CSV")),
             QStringList{QStringLiteral("MESG/ 1 CSV row not imported")});
    form->mnuFileSaveSession->trigger();
    // The save keeps the altered export under .unread1, byte for byte.
    QCOMPARE(ReadFile(CsvFilePath() + QStringLiteral(".unread1")), csv);
}

void TestSessionWindow::editedExportIsToldAndKept_data()
{
    // state is the handoff state of DLH7, held in slot 16.
    QTest::addColumn<int>("state");        // of the flight held in slot 16
    QTest::addColumn<QStringList>("lines"); // the import's history lines
    QTest::newRow("own flight replaced, named")
        << int(HandoffNone)
        << QStringList{"MESG/ 19 CSV rows not imported", "MESG/ 1 held flight replaced by CSV rows: DLH7"};
    QTest::newRow("pending flight never written over")
        << int(HandoffPending) << QStringList{"MESG/ 20 CSV rows not imported"};
}

// An export whose first header line an editor changed is read by position: the
// pieces it cannot take are told once, the note of ten commas that forms a row
// replaces no flight in transfer and names the one it replaces, and the next
// save keeps the file.
void TestSessionWindow::editedExportIsToldAndKept()
{
    QFETCH(int, state);
    QFETCH(QStringList, lines);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    auto file = std::make_unique<FlightTable>();
    (*file)[0] = SampleFlight(QStringLiteral("A"), HandoffNone);
    (*file)[0].Notes = QStringLiteral("X,Y,,,,,,,,,");
    (*file)[1] = SampleFlight(QStringLiteral("B"), HandoffNone);
    // A piece is inserted in the header, so the rows are read by position rather than by header.
    const QByteArray csv = CsvFileBytes(*file).replace("Station,", "Station, edited,");
    WriteFile(CsvFilePath(), csv);
    const auto form = MakeForm();
    const FlightRecord held = SampleFlight(QStringLiteral("DLH7"), int16_t(state));
    StoreFlight(form->Flights, 16, held);
    const int historyBefore = form->listHistory->count();
    m_dialogs.Answers = {MsgAnswer::Yes};

    form->cmdImportCSV->click();

    QCOMPARE(ListLines(form->listHistory).mid(historyBefore), lines);
    // Y stands in slot 16 only when DLH7 was not pending.
    QCOMPARE(form->Flights[16].Callsign, state == HandoffNone ? QStringLiteral("Y") : QStringLiteral("DLH7"));
    form->mnuFileSaveSession->trigger();
    QCOMPARE(ReadFile(CsvFilePath() + QStringLiteral(".unread1")), csv);
    // mid(6) drops "MESG/ ", so the keep line reads, for the first row, "MESG/ 19 CSV rows not
    // imported: resources/quor.csv kept as resources/quor.csv.unread1".
    QVERIFY(ListLines(form->listHistory).contains(QStringLiteral("MESG/ ") + lines.first().mid(6)
                                                  + QStringLiteral(": resources/quor.csv kept as resources/quor.csv.unread1")));
}

void TestSessionWindow::focusAfterTheEntryPanelHides_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("wide"); // the window wide enough to show the CSV button
    // Nine ways of hiding times two widths gives eighteen rows.
    for (const bool wide : {false, true}) {
        const char *size = wide ? ", wide window" : "";
        for (const char *how : {"OK", "Enter", "Esc", "CANCEL", "DELETE", "report Enter", "FLL", "AAL", "TQL"})
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QLatin1String(how), QLatin1String(size)))) << how << wide;
    }
}

// However the entry panel hides, the focus goes to the scratchpad, and a stray
// Space opens no import question.
void TestSessionWindow::focusAfterTheEntryPanelHides()
{
    QFETCH(QString, how);
    QFETCH(bool, wide);
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    // An export stands ready, so a Space reaching the import button would ask a box.
    WriteFile(CsvFilePath(), CsvFileBytes(*std::make_unique<FlightTable>()));
    const auto form = MakeForm();
    StoreFlight(form->Flights, 0, SampleFlight(QStringLiteral("BAW1"), HandoffNone));
    QVERIFY(ShowActive(*form));
    if (wide) {
        // 1100 pixels wide, after LayoutWindow, puts the CSV button inside the central widget,
        // where focus could reach it.
        form->resize(1100, form->height());
        form->LayoutWindow();
        QVERIFY(form->centralWidget()->rect().contains(form->cmdImportCSV->geometry()));
    }
    // The report Enter and DELETE rows open BAW1 and type into its first waypoint. The others
    // start a new flight and type a callsign.
    if (how.startsWith(QLatin1String("report")) || how == QLatin1String("DELETE")) {
        OpenCallsign(*form, QStringLiteral("BAW1"));
        form->txtWPT1->setFocus();
        QTest::keyClicks(form->txtWPT1, QStringLiteral("5030"));
    } else {
        QTest::mouseClick(form->cmdNew, Qt::LeftButton);
        QTest::keyClicks(form->txtFlightnum, QStringLiteral("DLH2"));
    }
    // Focus must start inside the entry panel, so the hiding is what moves it.
    QVERIFY(form->Frame1->isAncestorOf(form->focusWidget()));
    // Ok answers any box a way of hiding may raise.
    m_dialogs.Answers = {MsgAnswer::Ok};
    QWidget *focus = form->focusWidget();
    if (how == QLatin1String("OK"))
        form->cmdNewFlightPlan->click();
    else if (how.endsWith(QLatin1String("Enter")))
        QTest::keyClick(focus, Qt::Key_Return);
    else if (how == QLatin1String("Esc"))
        QTest::keyClick(focus, Qt::Key_Escape);
    else if (how == QLatin1String("CANCEL"))
        form->cmdCancelNewFlightPlan->click();
    else if (how == QLatin1String("DELETE"))
        form->cmdViewDelete->click();
    else
        (how == QLatin1String("FLL") ? form->cmdList : how == QLatin1String("AAL") ? form->cmdViewAlpha : form->cmdViewTransfers)->click();

    QVERIFY(form->Frame1->isHidden());
    QCOMPARE(form->focusWidget(), form->txt_scratchpad);
    const qsizetype asked = m_dialogs.AskedBoxes.size();
    // A focused push button is clicked by Space, so two presses would open the import question if
    // focus had gone to the CSV button.
    QTest::keyClick(form->focusWidget(), Qt::Key_Space);
    QTest::keyClick(form->focusWidget(), Qt::Key_Space);
    QCOMPARE(m_dialogs.AskedBoxes.size(), asked);
}

void TestSessionWindow::tabNeverLandsOutOfView_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("lands"); // where the focus goes
    // At design size the CSV button lies past the window's edge, so Tab skips it to the
    // scratchpad.
    QTest::newRow("design size: the CSV button lies past the edge") << false << "txt_scratchpad";
    QTest::newRow("wide window: the CSV button shows") << true << "cmdImportCSV";
}

// Tab from the entry panel's last control goes to the CSV button only where it can be seen.
void TestSessionWindow::tabNeverLandsOutOfView()
{
    QFETCH(bool, wide);
    QFETCH(QString, lands);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    if (wide) {
        form->resize(1100, form->height());
        form->LayoutWindow();
    }
    // cmdViewDelete is the last control of the entry panel, so the next Tab leaves the panel.
    form->cmdViewDelete->setFocus();
    QCOMPARE(form->focusWidget(), form->cmdViewDelete);
    QTest::keyClick(form->cmdViewDelete, Qt::Key_Tab);
    // The focus is compared by object name, as named in the data row.
    QCOMPARE(form->focusWidget()->objectName(), lands);
}

// A flight an import writes into a free slot opens from its line like any other.
void TestSessionWindow::importedFlightOpensFromItsLine()
{
    QVERIFY(QDir().mkdir(QStringLiteral("resources")));
    // The same one-row export that csvButton imports.
    WriteFile(CsvFilePath(), "h0\th1\th2\tD,AFR3,6020,0101,310,80,6030,0150,6040,EFGH,CSV NOTE\tlast");
    const auto form = MakeForm();
    m_dialogs.Answers = {MsgAnswer::Yes};
    form->cmdImportCSV->click();
    // Exactly one main-list line starts with AFR3.
    const QList<QListWidgetItem *> line = form->List1->findItems(QStringLiteral("AFR3"), Qt::MatchStartsWith);
    QCOMPARE(line.size(), 1);
    // LineFlight reads from the line which flight to open, and the form opens it as it would any
    // held flight.
    form->OpenFlightRecord(LineFlight(line.first()));
    QCOMPARE(form->txtFlightnum->text(), QStringLiteral("AFR3"));
    // The opened record is the one in slot 3, where the import wrote AFR3.
    QCOMPARE(form->CurIndex, 3);
}

// QTEST_MAIN supplies main with an application object. The .moc include compiles the Q_OBJECT
// class declared in this file.
QTEST_MAIN(TestSessionWindow)
#include "test_session_window.moc"
