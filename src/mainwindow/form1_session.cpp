#include "form1.h"

#include "mod_DME.h"
#include "session_file.h"

#include <QFileInfo>
#include <utility>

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

} // namespace

void Form1::SaveSession()
{
    TrySaveSession();
}

// The CSV file is only an export: when it alone fails, the flights are safe
// and the save counts as done.
bool Form1::TrySaveSession()
{
    KeepPartlyReadFiles();
    const SaveResult result = SaveSessionFiles(Flights, SessionFolder, m_keptFiles);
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

// A file that could not be read is moved out of the way, so that the next
// save cannot replace flights nobody has seen; where it cannot be moved,
// saves leave it alone.
FileContents Form1::ReadInputFile(const QString &path, const QString &historyLead, const QString &boxLead)
{
    const FileContents contents = ReadFile(path);
    if (contents.ok)
        return contents;
    const QString kept = SetAside(path);
    AddHistoryLines({QStringLiteral("MESG/ ") + historyLead + QStringLiteral(": ") + contents.error,
                     QStringLiteral("MESG/ ") + kept});
    Boxes->Show(boxLead + QStringLiteral(".\n") + contents.error + QStringLiteral("\n") + kept + QStringLiteral("."),
                MsgButtons::Ok, AppTitle);
    return contents;
}

// Moves a file out of the way of the next save, or, where it cannot be moved,
// has saves leave it alone. Says which, for the history.
QString Form1::SetAside(const QString &path)
{
    const MovedAside moved = MoveAside(path);
    if (moved.ok)
        return path + QStringLiteral(" kept as ") + moved.newPath;
    m_keptFiles.append(path);
    return path + QStringLiteral(" not moved aside (") + moved.error + QStringLiteral("), saves leave it as it is");
}

// What the load or the import left out would be gone with the file the next
// save replaces, so that file is kept first, once.
void Form1::KeepPartlyReadFiles()
{
    const QMap<QString, QString> partlyRead = std::exchange(m_partlyRead, {});
    for (auto file = partlyRead.cbegin(); file != partlyRead.cend(); ++file) {
        if (FileExists(file.key()))
            AddHistoryLine(QStringLiteral("MESG/ ") + file.value() + QStringLiteral(": ") + SetAside(file.key()));
    }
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
    const FileContents session = ReadInputFile(path, QStringLiteral("session NOT loaded"), QStringLiteral("Session NOT loaded"));
    if (!session.ok)
        return;
    int unread = 0;
    LoadSessionBytes(Flights, session.bytes, &unread);
    if (unread > 0)
        m_partlyRead.insert(path, Counted(unread, QStringLiteral("session line"), QStringLiteral("session lines"))
                                      + QStringLiteral(" not loaded at start"));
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
    const FileContents csv = ReadInputFile(path, QStringLiteral("CSV NOT imported"), QStringLiteral("CSV NOT imported"));
    if (!csv.ok)
        return;
    int withoutSlot = 0;
    ImportCsvBytes(Flights, csv.bytes, &withoutSlot);
    if (withoutSlot > 0) {
        const QString left = Counted(withoutSlot, QStringLiteral("CSV flight"), QStringLiteral("CSV flights"))
                           + QStringLiteral(" not imported");
        AddHistoryLine(QStringLiteral("MESG/ flight table full: ") + left);
        m_partlyRead.insert(path, left);
    }
    WriteLog(QStringLiteral("CSV loaded"));
    cmdList_Click();
}
