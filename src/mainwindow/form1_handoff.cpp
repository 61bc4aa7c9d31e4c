#include "form1.h"

#include "codepage.h"
#include "handoff.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "reply_notes.h"
#include "service_request.h"

#include <QGroupBox>
#include <QLineEdit>

void Form1::cmdHandoff_Click()
{
    if (!Connected) {
        Boxes->Show(QStringLiteral("Not connected to server"), MsgButtons::Ok, QStringLiteral("Handoff"),
                    MsgIcon::Critical);
        return;
    }
    frameHandoff->show();
    frameHandoff->raise();
    lblHandoff->setText(txtFlightnum->text());
    listHandoff->clear();
    for (size_t entry = 0; entry < 100; ++entry) {
        if (!AtcList[entry].isEmpty() && AtcList[entry] != MyFacilityId)
            listHandoff->addItem(AtcList[entry]);
    }
}

void Form1::cmdHandoffCancel_Click()
{
    HidePanel(frameHandoff);
}

void Form1::cmdHandoffOK_Click()
{
    const QList<QListWidgetItem *> selected = listHandoff->selectedItems();
    if (selected.isEmpty()) {
        Boxes->Show(QStringLiteral("No ATC selected"), MsgButtons::Ok, QStringLiteral("Handoff"), MsgIcon::Critical);
        return;
    }
    const QString target = selected.first()->text();
    if (HandoffSnapshot.isEmpty())
        return;
    LastHandoffMsg = HandoffMessage(MyFacilityId, target, HandoffSnapshot);
    const QString url = ServiceRequestUrl(ServiceBaseUrl, QStringLiteral("handoff.php"),
                                          {{QStringLiteral("handoff"), WithoutTrailingBlanks(LastHandoffMsg)}});
    const QString callsign = HandoffRecordCallsign(HandoffSnapshot);
    // The confirmation marks the flight sent: its slot and its callsign as held
    // there, which the record may carry cleaned. A slot no longer holding the
    // flight that was opened is remembered empty, and nothing is marked.
    const QString &held = Flights[CurIndex].Callsign;
    SentHandoffs.insert(url, {CurIndex, WritableField(held) == callsign ? held : QString(), callsign, target});
    adlHandoff->Download(url);
    AddHistoryLine(HandoffSentLine(callsign, target));
    WriteLog(LastHandoffMsg);
    cmdList_Click();
}

void Form1::adlHandoff_Finished(const AsyncReadRecord &x)
{
    if (x.StatusCode != AsyncStatusComplete) {
        Boxes->Show(x.Status, MsgButtons::Ok, QStringLiteral("Server Error?"), MsgIcon::Critical);
        return;
    }
    if (!FromCodePage(x.Value).contains(QLatin1String("RXOK"))) {
        Boxes->Show(QStringLiteral("Handoff not received"), MsgButtons::Ok, QStringLiteral("Handoff Error?"),
                    MsgIcon::Critical);
        return;
    }
    HidePanel(frameHandoff);
    // The flight and target that were sent, whatever is open or selected now.
    const SentHandoff sent = SentHandoffs.value(x.PropertyName);
    const int slot = ConfirmHandoff(Flights, sent.Slot, sent.Callsign, sent.Target, ZuluStamp());
    if (slot < 0) {
        AddHistoryLine(HandoffSentLine(sent.SentCallsign, sent.Target) +
                       QStringLiteral(" CONFIRMED, FLIGHT NO LONGER HELD"));
        return;
    }
    const FlightRecord &flight = Flights[slot];
    if (slot == CurIndex)
        lblHandoffData->setText(flight.HandoffPeer);
    Boxes->Show(flight.Callsign + QStringLiteral(" -to-> ") + flight.HandoffPeer +
                    QStringLiteral("\r\nFlight data was submitted to server and saved in your TQL"),
                MsgButtons::Ok, QStringLiteral("Handoff"), MsgIcon::Critical);
}

void Form1::ReceiveHandoff(const QString &line)
{
    ReplyNotes notes;
    TakeHandoff(HandoffFields(ToCodePage(line)), FacilityIdsSinceLogOn, ZuluStamp(), notes);
    WriteNotes(notes);
}

void Form1::lblHandoffData_Click()
{
    if (Flights[CurIndex].HandoffState != HandoffPending)
        return;
    lblHandoffData->setText(QString());
    SetBackColor(lblHandoffData, SystemColor(COLOR_BTNFACE));
    SetForeColor(lblHandoffData, BgrColor(0x000000));
    Flights[CurIndex].HandoffState = HandoffReceived;
    cmdViewTransfers_Click();
}

void Form1::AcceptPendingTransfers()
{
    ::AcceptPendingTransfers(Flights);
}
