#include "form1.h"

#include "entry_logic.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"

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

// Both delete buttons: ask, then clear the lowest slot holding the callsign.
void DeleteFlight(Form1 &form, const QString &callsign)
{
    if (callsign.isEmpty())
        return;
    if (form.Boxes->Show(QStringLiteral("Delete ") + callsign + QStringLiteral("?"), MsgButtons::OkCancel,
                         QStringLiteral("DELETE")) != MsgAnswer::Ok)
        return;
    const int slot = FindFirstSlot(form.Flights, callsign);
    if (slot < 0)
        return;
    form.ClearFlightSlot(slot);
    // The edit ends with the deletion: Enter must not report onto whatever takes the slot next.
    if (form.EntryMode == EntryModeEdit)
        form.EntryMode.clear();
    AnnounceLine(form, DeletionLine(callsign, ZuluStamp()));
    form.cmdList_Click();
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
    EntryMode.clear();
    Frame1->hide();
    Frame2->show();
    List1->show();
    List1Alpha->hide();
    listTransfers->hide();
    picPlot->hide();
}

void Form1::OpenFlightRecord(const QString &callsign)
{
    EntryMode = EntryModeEdit;
    // A blank line of a list would otherwise match every free slot.
    if (callsign.isEmpty())
        return;
    const int slot = FindLastSlot(Flights, callsign);
    if (slot < 0)
        return;
    const FlightRecord &flight = Flights[slot];
    picPlot->hide();
    Frame2->hide();
    Frame1->show();
    CurIndex = static_cast<int16_t>(slot);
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
    const int slot = lblSequence->text().toInt();
    EntryMode.clear();
    FlightRecord &flight = Flights[slot];
    // Deleted since it was opened, its slot perhaps taken by another flight: nothing to report on.
    if (!flight.InUse() || flight.Callsign != OpenedCallsign)
        return;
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

void Form1::cmdDelete_Click()
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    DeleteFlight(*this, GetField(selected.first()->text(), 1, QStringLiteral(" ")));
}

void Form1::cmdViewDelete_Click()
{
    DeleteFlight(*this, txtFlightnum->text());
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
