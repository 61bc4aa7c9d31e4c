#include "form1.h"

#include "mod_DME.h"
#include "session_file.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// A folder standing where the file should be is no file to read.
bool FileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool AnsweredYes(Dialogs &boxes, const QString &question)
{
    return boxes.Show(question, MsgButtons::YesNo, QStringLiteral("Initialize")) == MsgAnswer::Yes;
}

// "1 session line", "2 CSV flights".
QString Counted(int count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// What a read left out, for the history: "2 CSV rows not imported, 1 CSV row
// not read whole"; empty when it took the file whole.
QString LeftOut(const FileReading &reading, const QString &one, const QString &many, const QString &notTaken)
{
    QStringList parts;
    if (reading.notTaken > 0)
        parts << Counted(reading.notTaken, one, many) + QLatin1Char(' ') + notTaken;
    if (reading.notWhole > 0)
        parts << Counted(reading.notWhole, one, many) + QStringLiteral(" not read whole");
    return parts.join(QStringLiteral(", "));
}

// A flight an import row wrote into a slot that held none is a flight of its
// own, which the lists and the panel can resolve; the import's own writers
// number the flights they store, so that this finds none left.
void NumberImportedFlights(FlightTable &table)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse() && table[slot].Serial == 0)
            RenewFlight(table, slot);
    }
}

} // namespace

void Form1::SaveSession()
{
    TrySaveSession();
}

// The CSV file is only an export: when it alone fails, the flights are safe
// and the save counts as done.
bool Form1::TrySaveSession()
{
    const QMap<QString, QString> reasons = ReasonsToKeep();
    const SaveResult result = SaveSessionFiles(Flights, SessionFolder, reasons.keys(), MoveFileAside);
    NoteWritten(SessionFilePath(), result.session, reasons);
    NoteWritten(CsvFilePath(), result.csv, reasons);
    if (!result.session.ok) {
        AddHistoryLine(QStringLiteral("MESG/ session NOT saved: ") + result.session.error);
        Boxes->Show(QStringLiteral("Session NOT saved.\n") + result.session.error, MsgButtons::Ok, AppTitle);
        return false;
    }
    AddHistoryLine(QStringLiteral("MESG/ session saved"));
    if (!result.csv.ok) {
        AddHistoryLine(QStringLiteral("MESG/ CSV export NOT written: ") + result.csv.error);
        Boxes->Show(QStringLiteral("Session saved.\nCSV export NOT written.\n") + result.csv.error, MsgButtons::Ok,
                    AppTitle);
    }
    return true;
}

// Why each file still to be kept is kept, as the history will say: what its
// read left out, or, when the file on disk is no longer the one read, that.
QMap<QString, QString> Form1::ReasonsToKeep() const
{
    QMap<QString, QString> reasons;
    for (auto file = m_keepAside.cbegin(); file != m_keepAside.cend(); ++file) {
        const bool changed = !file->digest.isEmpty() && FileDigest(file.key()) != file->digest;
        reasons.insert(file.key(), changed ? QStringLiteral("changed on disk since it was read") : file->why);
    }
    return reasons;
}

// A file written is kept no longer; one it replaced was moved aside first.
void Form1::NoteWritten(const QString &path, const WrittenFile &written, const QMap<QString, QString> &reasons)
{
    if (!written.ok)
        return;
    m_keepAside.remove(path);
    if (!written.keptAs.isEmpty())
        AddHistoryLine(QStringLiteral("MESG/ ") + reasons.value(path) + QStringLiteral(": ") + path
                       + QStringLiteral(" kept as ") + written.keptAs);
}

// A file that could not be read is moved out of the way, so that the next
// save cannot replace flights nobody has seen; where it cannot be moved now,
// the next save moves it first.
QByteArray Form1::ReadInputFile(const QString &path, const PieceSink &sink, const QString &historyLead,
                                const QString &boxLead)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const FileOutcome contents = ReadFile(path, [&](QByteArrayView piece) {
        hash.addData(piece);
        sink(piece);
    });
    if (contents.ok)
        return hash.result();
    const QString kept = SetAside(path);
    AddHistoryLines({QStringLiteral("MESG/ ") + historyLead + QStringLiteral(": ") + contents.error,
                     QStringLiteral("MESG/ ") + kept});
    Boxes->Show(boxLead + QStringLiteral(".\n") + contents.error + QStringLiteral("\n") + kept + QStringLiteral("."),
                MsgButtons::Ok, AppTitle);
    return {};
}

// Moves a file that could not be read out of the way of the next save, or,
// where it cannot be moved, leaves that to the next save. Says which, for the history.
QString Form1::SetAside(const QString &path)
{
    const MovedAside moved = MoveFileAside(path);
    if (moved.ok)
        return path + QStringLiteral(" kept as ") + moved.newPath;
    m_keepAside.insert(path, {QStringLiteral("not read"), {}});
    return path + QStringLiteral(" not moved aside (") + moved.error + QStringLiteral("), the next save moves it first");
}

// What the load or the import left out would be gone with the file the next
// save replaces, so that file is kept first; a file read whole (no leftOut)
// needs no keeping.
void Form1::KeepUntilSaved(const QString &path, const QString &leftOut, const QByteArray &digest)
{
    if (leftOut.isEmpty())
        m_keepAside.remove(path);
    else
        m_keepAside.insert(path, {leftOut, digest});
}

void Form1::mnuFileSaveSession_Click()
{
    SaveSession();
}

void Form1::LoadPreviousSession()
{
    const QString path = SessionFilePath();
    if (!FileExists(path) || !AnsweredYes(*Boxes, QStringLiteral("Load previous session?")))
        return;
    SessionLoad load(Flights);
    const QByteArray digest = ReadInputFile(path, [&](QByteArrayView piece) { load.Feed(piece); },
                                            QStringLiteral("session NOT loaded"), QStringLiteral("Session NOT loaded"));
    if (digest.isEmpty())
        return;
    const QString leftOut = LeftOut(load.Finish(), QStringLiteral("session line"), QStringLiteral("session lines"),
                                    QStringLiteral("not loaded"));
    KeepUntilSaved(path, leftOut.isEmpty() ? leftOut : leftOut + QStringLiteral(" at start"), digest);
    WriteLog(QStringLiteral("Previous session loaded"));
    cmdList_Click();
}

void Form1::cmdImportCSV_Click()
{
    const QString path = CsvFilePath();
    if (!FileExists(path)) {
        Boxes->Show(QStringLiteral("Could not find quor.csv file in Resources folder"), MsgButtons::Ok, AppTitle);
        return;
    }
    if (!AnsweredYes(*Boxes, QStringLiteral("Import from CSV?")))
        return;
    CsvImport import(Flights);
    const QByteArray digest = ReadInputFile(path, [&](QByteArrayView piece) { import.Feed(piece); },
                                            QStringLiteral("CSV NOT imported"), QStringLiteral("CSV NOT imported"));
    if (digest.isEmpty())
        return;
    const QString leftOut = LeftOut(import.Finish(), QStringLiteral("CSV row"), QStringLiteral("CSV rows"),
                                    QStringLiteral("not imported"));
    NumberImportedFlights(Flights);
    KeepUntilSaved(path, leftOut, digest);
    if (!leftOut.isEmpty())
        AddHistoryLine(QStringLiteral("MESG/ ") + leftOut);
    WriteLog(QStringLiteral("CSV loaded"));
    cmdList_Click();
}
