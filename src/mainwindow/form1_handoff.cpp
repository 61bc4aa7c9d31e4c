/*
 * Hands the open flight off to another facility and handles handoffs coming in. cmdHandoff_Click
 * shows the panel listing other facilities. OK builds a message from a snapshot of the flight,
 * sends it as a download, and queues a PendingSend under the request URL in SentHandoffs.
 * adlHandoff_Finished takes that entry back, so the flight may be sent again. On a good answer it
 * confirms the handoff in Flights for the flight and target that were sent. Incoming lines go
 * through ReceiveHandoff, and clicking the pending label accepts a received handoff.
 */
#include "form1.h"

#include "codepage.h"
#include "entry_logic.h"
#include "handoff.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "reply_notes.h"
#include "service_request.h"
#include "shown_text.h"

#include <QGroupBox>
#include <QLineEdit>

void Form1::cmdHandoff_Click()
{
    if (RefusedWhileLoggedOff())
        return;
    frameHandoff->show();
    frameHandoff->raise();
    // The panel is titled with the flight number box's text as it stands.
    lblHandoff->setText(txtFlightnum->text());
    listHandoff->clear();
    // Only the first 100 entries of AtcList are offered, skipping empty ones and this facility's
    // own id.
    for (size_t entry = 0; entry < 100; ++entry) {
        if (!AtcList[entry].isEmpty() && AtcList[entry] != MyFacilityId)
            listHandoff->addItem(AtcList[entry]);
    }
}

void Form1::cmdHandoffCancel_Click()
{
    frameHandoff->hide();
}

// Sends the flight open in the entry panel, as its slot holds it now.
void Form1::cmdHandoffOK_Click()
{
    const QList<QListWidgetItem *> selected = listHandoff->selectedItems();
    if (selected.isEmpty()) {
        Boxes->Show(QStringLiteral("No ATC selected"), MsgButtons::Ok, QStringLiteral("Handoff"), MsgIcon::Critical);
        return;
    }
    const QString target = selected.first()->text();
    // Logged off, a message would name no sender.
    if (RefusedWhileLoggedOff())
        return;
    // No flight opened: nothing sent, nothing said.
    if (!OpenFlightHeld(HandoffSentLine(OpenedCallsign, target)))
        return;
    const FlightRecord &flight = Flights[OpenFlight.slot];
    // A flight already marked as sent is refused with its current peer named.
    if (flight.HandoffState == HandoffSent) {
        Boxes->Show(flight.Callsign + QStringLiteral(" already handed off to ") + flight.HandoffPeer, MsgButtons::Ok,
                    QStringLiteral("Handoff"), MsgIcon::Critical);
        return;
    }
    // The message is built from this snapshot, so later edits to the slot do not change what is
    // sent.
    HandoffSnapshot = HandoffRecord(flight);
    const QString callsign = HandoffRecordCallsign(HandoffSnapshot);
    // One send at a time: two answers could hand the flight to two consoles.
    if (RefusedWhileUnanswered(OpenFlight, callsign, target))
        return;
    LastHandoffMsg = HandoffMessage(MyFacilityId, target, HandoffSnapshot);
    const QString url = ServiceRequestUrl(ServiceBaseUrl, QStringLiteral("handoff.php"),
                                          {{QStringLiteral("handoff"), WithoutTrailingBlanks(LastHandoffMsg)}});
    // Sends with the same URL queue under one key in send order.
    SentHandoffs[url].append({OpenFlight, callsign, target});
    adlHandoff->Download(url);
    AddHistoryLine(HandoffSentLine(callsign, target));
    WriteLog(LastHandoffMsg);
    cmdList_Click();
}

bool Form1::RefusedWhileLoggedOff()
{
    if (Connected)
        return false;
    Boxes->Show(QStringLiteral("Not connected to server"), MsgButtons::Ok, QStringLiteral("Handoff"),
                MsgIcon::Critical);
    return true;
}

// A send of this flight not yet answered refuses another; the first refusal says why.
bool Form1::RefusedWhileUnanswered(const FlightId &flight, const QString &callsign, const QString &target)
{
    // Every pending send is searched; the first one for this flight refuses. RepeatTold keeps the
    // history message to one per unanswered send, however often OK is pressed.
    for (QList<PendingSend> &sends : SentHandoffs) {
        for (PendingSend &sent : sends) {
            if (sent.Flight != flight)
                continue;
            if (!sent.RepeatTold)
                AddHistoryLine(QStringLiteral("MESG/ ") + HandoffSentLine(callsign, target) +
                               QStringLiteral(" NOT SENT: HANDOFF TO ") + ShownName(sent.Target) +
                               QStringLiteral(" NOT YET ANSWERED"));
            sent.RepeatTold = true;
            return true;
        }
    }
    return false;
}

void Form1::adlHandoff_Finished(const AsyncReadRecord &x)
{
    // Answered, whatever the answer: the flight may be sent again.
    const PendingSend sent = TakeOldest(SentHandoffs, x.PropertyName);
    // On a failed request, the send has already been taken off, so a retry is allowed.
    if (x.StatusCode != AsyncStatusComplete) {
        Boxes->Show(x.Status, MsgButtons::Ok, QStringLiteral("Server Error?"), MsgIcon::Critical);
        return;
    }
    // The decoded body must contain RXOK somewhere; any other reply counts as not received.
    if (!FromCodePage(x.Value).contains(QLatin1String("RXOK"))) {
        Boxes->Show(QStringLiteral("Handoff not received"), MsgButtons::Ok, QStringLiteral("Handoff Error?"),
                    MsgIcon::Critical);
        return;
    }
    // The panel and the label belong to the open flight: only its own answer touches them.
    const bool open = sent.Flight == OpenFlight;
    if (open)
        frameHandoff->hide();
    // The flight and target that were sent, whatever is open or selected now.
    if (!ConfirmHandoff(Flights, sent, ZuluStamp())) {
        AddHistoryLine(HandoffSentLine(sent.Callsign, sent.Target) +
                       QStringLiteral(" CONFIRMED, FLIGHT NO LONGER HELD"));
        return;
    }
    const FlightRecord &flight = Flights[sent.Flight.slot];
    if (open)
        lblHandoffData->setText(flight.HandoffPeer);
    Boxes->Show(flight.Callsign + QStringLiteral(" -to-> ") + flight.HandoffPeer +
                    QStringLiteral("\r\nFlight data was submitted to server and saved in your TQL"),
                MsgButtons::Ok, QStringLiteral("Handoff"), MsgIcon::Critical);
}

void Form1::ReceiveHandoff(const QString &line)
{
    ReplyNotes notes;
    HeldSlots held(Flights);
    // The line is converted to the code page and split into fields. Notes gathered while taking it
    // are written only after TakeHandoff returns.
    TakeHandoff(HandoffFields(ToCodePage(line)), FacilityIdsSinceLogOn, ZuluStamp(), held, notes);
    WriteNotes(notes);
}

void Form1::lblHandoffData_Click()
{
    if (!OpenFlightHeld(QStringLiteral("ACCEPT ") + ShownName(OpenedCallsign)))
        return;
    FlightRecord &flight = Flights[OpenFlight.slot];
    // Only a pending handoff can be accepted. Accepting resets the label's colours and sets
    // HandoffReceived, which puts the flight back on the chart.
    if (flight.HandoffState != HandoffPending)
        return;
    lblHandoffData->setText(QString());
    SetBackColor(lblHandoffData, SystemColor(COLOR_BTNFACE));
    SetForeColor(lblHandoffData, BgrColor(0x000000));
    flight.HandoffState = HandoffReceived;
    cmdViewTransfers_Click();
}

void Form1::AcceptPendingTransfers()
{
    ::AcceptPendingTransfers(Flights);
}
