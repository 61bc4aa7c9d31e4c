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
    for (const QString &line : alerts)
        WriteLog(line);
}

void Form1::Timer1_Timer()
{
    lbl_tmizulu1->setText(TmiClockText(ZuluTime()));
    setWindowTitle(QStringLiteral(" Vardel Oceanic Air Traffic System ") + lbl_tmizulu1->text());
    const TickJobs due = TickJobsAt(LocalNow().time().second());
    UpdatePresentPositions();
    if (due.InboundList)
        BuildInboundList();
    if (due.ConflictProbe)
        CheckEstimateConflicts();
    if (due.TimeList)
        BuildTimeList();
    // step 9: RedrawPlot when due.Plot and not TagDragging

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

    if (NatLoaded) {
        mnuNATSFDDDisplay->setEnabled(true);
        mnuNATSView->setEnabled(true);
    }
    if (NatMenuTime.secsTo(LocalNow()) >= 3600) {
        mnuNATSDownload->setEnabled(true);
        mnuNATSDownload->setChecked(false);
        NatMenuTime = LocalNow();
    }
    LayoutWindow();
}
