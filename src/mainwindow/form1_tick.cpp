#include "form1.h"

#include "conflict_probe.h"
#include "main_tick.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "present_positions.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>

void Form1::UpdatePresentPositions()
{
    ::UpdatePresentPositions(Flights, ZuluTime());
}

// Counts the conflicts and announces each pair the probe finds, every run again.
void Form1::CheckEstimateConflicts()
{
    const QStringList alerts = ::CheckEstimateConflicts(Flights, ZuluTime());
    AddHistoryLines(alerts);
    if (!alerts.isEmpty())
        WriteLog(alerts);
}

void Form1::Timer1_Timer()
{
    const QDateTime local = LocalNow();
    lbl_tmizulu1->setText(TmiClock(ZuluTime(local)));
    setWindowTitle(QStringLiteral(" Vardel Oceanic Air Traffic System ") + lbl_tmizulu1->text());
    const TickJobs due = TickJobsAt(local.time().second());
    UpdatePresentPositions();
    if (due.InboundList)
        BuildInboundList();
    if (due.ConflictProbe)
        CheckEstimateConflicts();
    if (due.TimeList)
        BuildTimeList();
    if (due.Plot && !TagDragging)
        RedrawPlot();
    ShowAlertColours();
    if (NatLoaded) {
        mnuNATSFDDDisplay->setEnabled(true);
        mnuNATSView->setEnabled(true);
    }
    RearmNatDownload(local);
    LayoutWindow();
}

// TQL light red while a handoff waits, the command panel red while a flight is in conflict.
void Form1::ShowAlertColours()
{
    bool handoffPending = false;
    bool inConflict = false;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        const FlightRecord &flight = Flights[slot];
        if (!flight.InUse())
            continue;
        handoffPending = handoffPending || flight.HandoffState == HandoffPending;
        inConflict = inConflict || flight.ConflictCount != 0;
    }
    const QColor neutral = SystemColor(COLOR_INACTIVEBORDER);
    SetBackColor(cmdViewTransfers, handoffPending ? BgrColor(0x8080FF) : neutral);
    SetBackColor(FrameCmds, inConflict ? BgrColor(0x0000FF) : neutral);
}

// The track message may be fetched again an hour after the last re-arming.
void Form1::RearmNatDownload(const QDateTime &local)
{
    if (NatMenuTime.secsTo(local) < 3600)
        return;
    mnuNATSDownload->setEnabled(true);
    mnuNATSDownload->setChecked(false);
    NatMenuTime = local;
}
