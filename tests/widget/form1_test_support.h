#pragma once
#include "form1.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The texts of a list's lines, top to bottom.
inline QStringList ListLines(const QListWidget *list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    return lines;
}

// The lines of the log in the working folder; none when there is no log.
inline QStringList LogLines()
{
    QFile log(QStringLiteral("quor.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Local time is UTC - 5 hours.
inline TimeZoneInformation FiveHoursWest()
{
    TimeZoneInformation info;
    info.Bias = 300;
    info.Result = TIME_ZONE_ID_STANDARD;
    return info;
}

// The window as the tests drive it: boxes from the script, the program's end replaced.
inline std::unique_ptr<Form1> NewForm(Dialogs &dialogs, RandomSource random, std::function<void()> endProgram)
{
    auto form = std::make_unique<Form1>(&dialogs, std::move(random));
    form->EndProgram = std::move(endProgram);
    return form;
}

// Opens a flight by its callsign, as its line in a list would: the highest
// slot holding it; an empty or unknown callsign opens nothing.
inline void OpenCallsign(Form1 &form, const QString &callsign)
{
    const int slot = callsign.isEmpty() ? -1 : FindLastSlot(form.Flights, callsign);
    form.OpenFlightRecord(IdOf(form.Flights, slot));
}

// Shown and active, so that focus and the window's key preview work as on screen.
inline bool ShowActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Waits for the next end of a read on the control.
inline bool WaitFinished(ctl_AsyncDownload *control)
{
    QSignalSpy finished(control, &ctl_AsyncDownload::Finished);
    return finished.wait(10000);
}

// A new entry with the callsign typed, searched and the question confirmed.
inline void SearchCallsign(Form1 &form, ScriptedDialogs &dialogs, const QString &typed)
{
    QTest::mouseClick(form.cmdNew, Qt::LeftButton);
    QTest::keyClicks(form.txtFlightnum, typed);
    dialogs.Answers.append(MsgAnswer::Ok);
    QTest::mouseClick(form.cmdCallsignQuery, Qt::LeftButton);
}

// A fresh temporary folder made current, with the clock and time zone given and
// no unidentified waypoint noted; all undone when it goes.
class WorkingFolder
{
public:
    WorkingFolder(LocalClock clock, TimeZoneQuery zone) : m_startDir(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        SetLocalClock(std::move(clock));
        SetTimeZoneQuery(std::move(zone));
        ResetUnidWaypoints();
    }
    ~WorkingFolder()
    {
        SetLocalClock({});
        SetTimeZoneQuery({});
        QDir::setCurrent(m_startDir);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString m_startDir;
    QTemporaryDir m_dir;
};
