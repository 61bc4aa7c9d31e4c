#include "form1.h"

#include "mod_DME.h"
#include "session_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A folder standing where the file should be is no file to read.
bool FileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

QByteArray WholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AnsweredYes(Dialogs &boxes, const QString &question)
{
    return boxes.Show(question, MsgButtons::YesNo, QStringLiteral("Initialize")) == MsgAnswer::Yes;
}

} // namespace

void Form1::SaveSession()
{
    TrySaveSession();
}

bool Form1::TrySaveSession()
{
    const SaveResult result = SaveSessionFiles(Flights);
    if (result.ok) {
        AddHistoryLine(QStringLiteral("MESG/ session saved"));
        return true;
    }
    AddHistoryLine(QStringLiteral("MESG/ session NOT saved: ") + result.error);
    Boxes->Show(QStringLiteral("Session NOT saved.\n") + result.error, MsgButtons::Ok, AppTitle);
    return false;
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
    LoadSessionBytes(Flights, WholeFile(path));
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
    ImportCsvBytes(Flights, WholeFile(path));
    WriteLog(QStringLiteral("CSV loaded"));
    cmdList_Click();
}
