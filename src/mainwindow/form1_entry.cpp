#include "form1.h"

#include "entry_logic.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "shown_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString TableFullText = QStringLiteral("UNABLE FLIGHT TABLE FULL: 1000 FLIGHTS");

// The boxes of points, times, level and Mach: empty while a stored flight is open.
std::array<QLineEdit *, 7> ReportBoxes(const Form1 &form)
{
    return {form.txtWPT1, form.txtWPT1Z, form.txtFL, form.txtMach, form.txtWPT2, form.txtWPT2Z, form.txtWPT3};
}

// The labels that show a stored flight's points, times, level and Mach, in the order of ReportBoxes.
void SetValueLabels(const Form1 &form, const std::array<QString, 7> &captions)
{
    const std::array<QLabel *, 7> labels{form.lblWPT1, form.lblWPT1Z, form.lblFL,  form.lblMach,
                                         form.lblWPT2, form.lblWPT2Z, form.lblWPT3};
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(captions[i]);
}

// The boxes, check box and options that show a flight's other fields; an empty record empties them.
void FillAlwaysGroup(Form1 &form, const FlightRecord &flight)
{
    form.txtOrigDest->setText(flight.OrigDest);
    form.txtTrack->setText(flight.Track);
    form.txtSELCAL->setText(flight.Selcal);
    form.chkInbound->setChecked(flight.IsInbound());
    form.txtFplan->setPlainText(flight.Fplan);
    form.txtNotes->setPlainText(flight.Notes);
    form.txtEQPT->setText(flight.Eqpt);
    SetOptionValue(form.opt1West, flight.Direction == QLatin1String("W"));
    SetOptionValue(form.opt1East, flight.Direction == QLatin1String("E"));
}

// Every state sets the colours, so that a pending flight's red never stays on the next one.
void ShowHandoffState(ClickLabel *label, const FlightRecord &flight)
{
    QString caption;
    QColor back = SystemColor(COLOR_BTNFACE);
    QColor text = BgrColor(0x000000);
    if (flight.HandoffState == HandoffPending) {
        caption = QStringLiteral("ACCEPT ") + flight.HandoffPeer;
        back = BgrColor(0x0000FF);
        text = BgrColor(0xFFFFFF);
    } else if (flight.HandoffState == HandoffSent) {
        caption = QStringLiteral("Handoff Sent: ") + flight.HandoffPeer;
    }
    label->setText(caption);
    SetBackColor(label, back);
    SetForeColor(label, text);
}

void AnnounceLine(Form1 &form, const QString &line)
{
    form.AddHistoryLine(line);
    WriteLog(line);
}

} // namespace

EntryBoxes Form1::ReadEntryBoxes() const
{
    EntryBoxes boxes;
    boxes.Flightnum = txtFlightnum->text();
    boxes.WPT1 = txtWPT1->text();
    boxes.WPT1Z = txtWPT1Z->text();
    boxes.FL = txtFL->text();
    boxes.Mach = txtMach->text();
    boxes.WPT2 = txtWPT2->text();
    boxes.WPT2Z = txtWPT2Z->text();
    boxes.WPT3 = txtWPT3->text();
    boxes.OrigDest = txtOrigDest->text();
    boxes.EQPT = txtEQPT->text();
    boxes.SELCAL = txtSELCAL->text();
    boxes.Track = txtTrack->text();
    boxes.Fplan = TypedText(txtFplan);
    boxes.Notes = TypedText(txtNotes);
    boxes.Inbound = chkInbound->isChecked();
    boxes.West = opt1West->isChecked();
    boxes.East = opt1East->isChecked();
    return boxes;
}

void Form1::cmdNew_Click()
{
    EndOpenFlight();
    Frame1->show();
    Frame1->raise();
    Frame2->hide();
    picPlot->hide();
    txtFlightnum->setEnabled(true);
    txtNATS->hide();
    EntryMode = EntryModeNew;
    cmdPositionReport->hide();
    const int slot = FirstFreeSlot(Flights);
    if (slot >= 0) {
        lblSequence->setText(QString::number(slot));
        ClearFlightSlot(slot);
    }
    lblFrame1->setText(QStringLiteral(" NEW / OCEANIC "));
    txtFlightnum->clear();
    for (QLineEdit *box : ReportBoxes(*this))
        box->clear();
    FillAlwaysGroup(*this, FlightRecord());
    std::array<QString, 7> unknown;
    unknown.fill(QStringLiteral("^"));
    SetValueLabels(*this, unknown);
    txtFlightnum->setFocus();
}

void Form1::cmdNewFlightPlan_Click()
{
    const QString callsign = txtFlightnum->text();
    if (callsign.isEmpty()) {
        Boxes->Show(QStringLiteral("nothing to do - no flight number"), MsgButtons::Ok, AppTitle);
        return;
    }
    const int duplicate = FindFirstSlot(Flights, EnteredCallsign(callsign));
    if (duplicate >= 0) {
        Boxes->Show(QStringLiteral("UNABLE DUPLICATE ENTRY: ") + Flights[duplicate].Callsign, MsgButtons::Ok, AppTitle);
        return;
    }
    const int slot = FirstFreeSlot(Flights);
    if (slot < 0) {
        // The clearance stays in the panel for OK once a flight has been deleted.
        Boxes->Show(TableFullText, MsgButtons::Ok, AppTitle);
        return;
    }
    EntryMode.clear();
    lblSequence->setText(QString::number(slot));
    StartNewFlight(Flights, slot);
    FlightRecord &flight = Flights[slot];
    EntryBoxes boxes = ReadEntryBoxes();
    StoreNewClearance(flight, boxes);
    txtMach->setText(boxes.Mach);
    lblFrame1->setText(flight.Callsign);
    AnnounceLine(*this, NewClearanceLine(flight, ZuluStamp()));
    cmdList_Click();
}

// Unlike FLL, the main list is shown as it was, without a rebuild. The entry
// ends: a later Enter must not store what the controller dropped.
void Form1::cmdCancelNewFlightPlan_Click()
{
    EndOpenFlight();
    EntryMode.clear();
    Frame1->hide();
    Frame2->show();
    List1->show();
    List1Alpha->hide();
    listTransfers->hide();
    picPlot->hide();
}

void Form1::OpenFlightRecord(const FlightId &id)
{
    EntryMode = EntryModeEdit;
    if (id.slot < 0) // a line that shows no flight
        return;
    if (!Holds(Flights, id)) {
        TellFlightChanged(QStringLiteral("OPEN"), QStringLiteral("IT WAS SHOWN"));
        return;
    }
    const int slot = id.slot;
    const FlightRecord &flight = Flights[slot];
    // The handoff panel belongs to the flight open before.
    if (id != OpenFlight)
        frameHandoff->hide();
    picPlot->hide();
    Frame2->hide();
    Frame1->show();
    CurIndex = static_cast<int16_t>(slot);
    OpenFlight = id;
    OpenedCallsign = flight.Callsign;
    txtFlightnum->setEnabled(false);
    lblFrame1->setText(flight.Callsign);
    txtFlightnum->setText(flight.Callsign);
    for (QLineEdit *box : ReportBoxes(*this))
        box->clear();
    SetValueLabels(*this, {flight.Wpt1, flight.Wpt1Z, flight.FL, flight.Mach, flight.Wpt2, flight.Wpt2Z, flight.Wpt3});
    FillAlwaysGroup(*this, flight);
    ShowHandoffState(lblHandoffData, flight);
    lblSequence->setText(QString::number(slot));
    txtWPT1->setFocus();
    cmdPositionReport->show();
    cmdPositionReport->raise();
    HandoffSnapshot = HandoffRecord(flight);
}

void Form1::cmdPositionReport_Click()
{
    EntryMode.clear();
    if (!OpenFlightHeld(QStringLiteral("OPR/ ") + ShownName(OpenedCallsign)))
        return;
    FlightRecord &flight = Flights[OpenFlight.slot];
    ApplyPositionReport(flight, ReadEntryBoxes());
    AnnounceLine(*this, PositionReportLine(flight, ZuluStamp()));
    cmdList_Click();
}

void Form1::lblWPT1_Click()
{
    txtWPT1->setText(lblWPT1->text());
}

// The flight has reported over its next point: that point and the one after move up.
void Form1::lblWPT1Z_Click()
{
    txtWPT1->setText(lblWPT2->text());
    txtWPT2->setText(lblWPT3->text());
    txtWPT1Z->setFocus();
}

// Both delete buttons: ask about the callsign, then clear the flight chosen
// (none when no flight holds the callsign), while its slot still holds it.
void Form1::DeleteFlight(FlightId flight, QString callsign, const QString &chosen)
{
    if (callsign.isEmpty())
        return;
    if (Boxes->Show(QStringLiteral("Delete ") + callsign + QStringLiteral("?"), MsgButtons::OkCancel,
                    QStringLiteral("DELETE")) != MsgAnswer::Ok)
        return;
    if (flight.slot < 0)
        return;
    // Asked again: a reply taken while the question was open may have changed the slot.
    if (!Holds(Flights, flight)) {
        TellFlightChanged(QStringLiteral("DEL/ ") + ShownName(callsign), chosen);
        return;
    }
    // Whatever belongs to the open flight goes with it; a report typed for another stays.
    if (flight == OpenFlight)
        EndOpenFlight();
    ClearFlightSlot(flight.slot);
    AnnounceLine(*this, DeletionLine(callsign, ZuluStamp()));
    cmdList_Click();
}

void Form1::cmdDelete_Click()
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    const FlightId flight = LineFlight(selected.first());
    const QString since = QStringLiteral("IT WAS LISTED");
    if (flight.slot < 0) // a line that shows no flight
        return;
    if (!Holds(Flights, flight)) {
        TellFlightChanged(QStringLiteral("DEL/"), since);
        return;
    }
    DeleteFlight(flight, Flights[flight.slot].Callsign, since);
}

// The flight open in the panel; in a new entry, the lowest flight holding the callsign typed.
void Form1::cmdViewDelete_Click()
{
    if (OpenFlight.serial != 0) {
        if (OpenFlightHeld(QStringLiteral("DEL/ ") + ShownName(OpenedCallsign)))
            DeleteFlight(OpenFlight, OpenedCallsign, QStringLiteral("IT WAS OPENED"));
        return;
    }
    const QString callsign = txtFlightnum->text();
    DeleteFlight(IdOf(Flights, FindFirstSlot(Flights, callsign)), callsign, QStringLiteral("IT WAS TYPED"));
}

bool Form1::OpenFlightHeld(const QString &action)
{
    if (Holds(Flights, OpenFlight))
        return true;
    if (OpenFlight.serial != 0) {
        TellFlightChanged(action, QStringLiteral("IT WAS OPENED"));
        EndOpenFlight();
    }
    return false;
}

void Form1::EndOpenFlight()
{
    OpenFlight = {};
    if (EntryMode == EntryModeEdit)
        EntryMode.clear();
    frameHandoff->hide();
}

// Once for each action that found another flight, or none, where it was made.
void Form1::TellFlightChanged(const QString &action, const QString &since)
{
    AddHistoryLine(QStringLiteral("MESG/ ") + action + QStringLiteral(" NOT DONE: FLIGHT CHANGED SINCE ") + since);
}

void Form1::Command4_Click()
{
    cmdNew_Click();
    const SimEntry sim = RandomTestFlight(Random, ZuluTime());
    txtFlightnum->setText(sim.Flightnum);
    txtFplan->setPlainText(sim.Fplan);
    txtMach->setText(sim.Mach);
    txtFL->setText(sim.FL);
    txtWPT1->setText(sim.WPT1);
    txtWPT1Z->setText(sim.WPT1Z);
    txtWPT2->setText(sim.WPT2);
    txtWPT3->setText(sim.WPT3);
    txtTrack->setText(sim.Track);
    SetOptionValue(opt1West, sim.West);
    SetOptionValue(opt1East, !sim.West);
    txtWPT2Z->setText(sim.WPT2Z);
    picPlot->hide();
}
