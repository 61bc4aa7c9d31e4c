#include "form1.h"

#include "handoff.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "reply_notes.h"
#include "service_reply.h"
#include "service_request.h"
#include "shown_text.h"
#include "ufds.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

const QString DisconnectCaption = QStringLiteral("Disconnect");
const QString ConnectCaption = QStringLiteral("Connect");
constexpr qint64 KeepAliveSeconds = 60;

QString SelectedText(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace

void Form1::ConnectNetworkProcedures()
{
    connect(cmdNetwork, &QPushButton::clicked, this, &Form1::cmdNetwork_Click);
    connect(cmdNetworkConnect, &QPushButton::clicked, this, &Form1::cmdNetworkConnect_Click);
    connect(TimerServer, &QTimer::timeout, this, &Form1::TimerServer_Timer);
    connect(adlPingServer, &ctl_AsyncDownload::Progress, this, &Form1::adlPingServer_Progress);
    connect(adlPingServer, &ctl_AsyncDownload::Finished, this, &Form1::adlPingServer_Finished);
    connect(cmdHandoff, &QPushButton::clicked, this, &Form1::cmdHandoff_Click);
    connect(cmdHandoffCancel, &QPushButton::clicked, this, &Form1::cmdHandoffCancel_Click);
    connect(cmdHandoffOK, &QPushButton::clicked, this, &Form1::cmdHandoffOK_Click);
    connect(adlHandoff, &ctl_AsyncDownload::Finished, this, &Form1::adlHandoff_Finished);
    connect(lblHandoffData, &ClickLabel::clicked, this, &Form1::lblHandoffData_Click);
}

void Form1::cmdNetwork_Click()
{
    if (!frameNetwork->isHidden()) {
        frameNetwork->hide();
        return;
    }
    frameNetwork->show();
    frameNetwork->raise();
}

void Form1::cmdNetworkConnect_Click()
{
    cmdNetworkConnect->setEnabled(false); // until the next server tick
    if (cmdNetworkConnect->text() == DisconnectCaption) {
        EndLogon();
        MyFacilityId.clear();
        return;
    }
    ++LogonGeneration;
    ConnectTime = LocalNow();
    LockLogonInputs(true);
    shpNetworkStatus->SetFillColor(BgrColor(0x00FFFF));
    MyFacilityId = PanelFacilityId();
    const ServiceLogon logon = PanelLogon();
    lblNetworkFACID->setText(MyFacilityId);
    FacilityIdsSinceLogOn.clear();
    SendToClientService(ClientServiceUrl(ServiceBaseUrl, logon), logon);
}

// Each request's fcid is kept: a HANDOFF line is for this console when it
// names the id of the request it answers, or of any request since the log-on.
void Form1::SendToClientService(const QString &url, const ServiceLogon &logon)
{
    const QString sentId = WithoutTrailingBlanks(logon.FacilityId);
    FacilityIdsSinceLogOn.insert(sentId);
    PendingRequests[url].append({sentId, LogonGeneration});
    adlPingServer->Download(url);
}

// Logged off by the controller, the service or the hour: whatever was sent
// before may still hand flights over, but no longer log on or change the panel.
void Form1::EndLogon()
{
    Connected = false;
    ++LogonGeneration;
}

bool Form1::OfCurrentLogon(const QString &url) const
{
    const QList<PendingRequest> sent = PendingRequests.value(url);
    return std::any_of(sent.begin(), sent.end(),
                       [this](const PendingRequest &request) { return request.Generation == LogonGeneration; });
}

void Form1::TimerServer_Timer()
{
    const QDateTime now = LocalNow();
    if (!LastPingSet) {
        LastPing = now;
        LastPingSet = true;
    }
    shpNetworkStatus->SetFillColor(BgrColor(Connected ? 0x00FF00 : 0x0000FF));
    cmdNetworkConnect->setText(Connected ? DisconnectCaption : ConnectCaption);
    cmdNetworkConnect->setEnabled(true);
    LockLogonInputs(Connected);
    // Whole seconds of the clock on both sides.
    if (Connected && now.toSecsSinceEpoch() - LastPing.toSecsSinceEpoch() > KeepAliveSeconds) {
        LastPing = now;
        LastPingSet = false;
        const ServiceLogon logon = PanelLogon();
        SendToClientService(ClientServiceUrl(ServiceBaseUrl, logon, BuildUfds()), logon);
    }
}

QString Form1::BuildUfds() const
{
    return ::BuildUfds(Flights);
}

void Form1::adlPingServer_Progress(float /*percent*/, const AsyncReadRecord &x)
{
    if (!OfCurrentLogon(x.PropertyName))
        return;
    txtNetworkData->setPlainText(QStringLiteral("connecting..."));
}

// The service relays each handoff once: whatever else a good reply may no
// longer do (sent before the latest Connect, Disconnect, KILL or hour's end;
// past the hour), its HANDOFF lines are taken.
void Form1::adlPingServer_Finished(const AsyncReadRecord &x)
{
    const PendingRequest request = TakeOldest(PendingRequests, x.PropertyName);
    QSet<QString> myIds = FacilityIdsSinceLogOn;
    if (request.Generation >= 0)
        myIds.insert(request.FacilityId);
    const ServiceReply reply = x.StatusCode == AsyncStatusComplete ? ReadServiceReply(x.Value) : ServiceReply{};
    ReplyNotes notes;
    if (request.Generation != LogonGeneration) {
        TakeHandoffs(reply, myIds, notes);
        WriteNotes(notes);
        return;
    }
    if (ConnectTimeExceeded(ConnectTime, LocalNow())) {
        TakeHandoffs(reply, myIds, notes);
        EndLogon();
        notes.AddLog(QStringLiteral("Network disconnect: exceed max connect time"));
        WriteNotes(notes);
        txtNetworkData->setPlainText(QStringLiteral("DSCN XCD MAX TIM"));
        return;
    }
    const bool counted = x.StatusCode != AsyncStatusComplete || CarryOutServiceReply(reply, myIds, notes);
    WriteNotes(notes);
    if (counted)
        CountReply();
}

// False after a KILL line, which ends the handling before the reply is shown or counted.
bool Form1::CarryOutServiceReply(const ServiceReply &reply, const QSet<QString> &myIds, ReplyNotes &notes)
{
    if (reply.Empty) { // nothing to decide on: shown and counted only
        txtNetworkData->setPlainText(reply.Text);
        return true;
    }
    if (reply.Refused) {
        Connected = false;
        Boxes->Show(reply.Refusal, MsgButtons::Ok, QStringLiteral("ERROR"), MsgIcon::Critical);
        txtNetworkData->setPlainText(reply.Text);
        return true;
    }
    Connected = true;
    std::fill(AtcList.begin(), AtcList.begin() + 100, QString());
    const QString stamp = ZuluStamp(); // the clock is read once a reply, not once a line
    HeldSlots held(Flights);
    RepeatedLines repeated;
    bool killed = false;
    ForEachReplyCommand(reply, [&](const ReplyCommand &command) {
        switch (command.Kind) {
        case ReplyCommandKind::Auth: TakeAuth(command, notes); break;
        case ReplyCommandKind::List: TakeList(command, notes); break;
        case ReplyCommandKind::Handoff: TakeHandoffLine(command.Line, myIds, stamp, held, repeated, notes); break;
        case ReplyCommandKind::Version:
            notes.AddHistory(QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE"), false);
            break;
        case ReplyCommandKind::Kill: // only HANDOFF lines follow
            killed = true;
            EndLogon();
            notes.AddLog(QStringLiteral("Received mandatory disconnect command from the server."));
            txtNetworkData->setPlainText(QStringLiteral("KILL CMD RX FM SRVR"));
            break;
        }
    });
    if (killed)
        return false;
    txtNetworkData->setPlainText(reply.Text);
    return true;
}

void Form1::TakeHandoffs(const ServiceReply &reply, const QSet<QString> &myIds, ReplyNotes &notes)
{
    const QString stamp = ZuluStamp();
    HeldSlots held(Flights);
    RepeatedLines repeated;
    ForEachReplyCommand(
        reply, [&](const ReplyCommand &command) { TakeHandoffLine(command.Line, myIds, stamp, held, repeated, notes); },
        CommandsTaken::HandoffsOnly);
}

// A HANDOFF line that repeats one of the same reply meets what that one met:
// within a reply no flight leaves the table, and the copies of a callsign
// change only when a line of it is stored, which makes its repeats lines taken
// already. So a repeat gives its earlier line's report again, counted, without
// being split or looked up.
void Form1::TakeHandoffLine(QByteArrayView line, const QSet<QString> &myIds, const QString &zuluStamp,
                            HeldSlots &held, RepeatedLines &repeated, ReplyNotes &notes)
{
    if (const LineReport *earlier = repeated.Earlier(line)) {
        if (!earlier->Kind.isEmpty())
            notes.CountReport(earlier->Kind, earlier->Names);
        return;
    }
    repeated.Remember(line, TakeHandoff(HandoffFields(line), myIds, zuluStamp, held, notes));
}

// A stored handoff adds its line below the view; one that cannot be taken, or
// whose fields were cut, is reported: one line a reason, however many lines
// of the reply it refuses. Returns the report that a refusal gave.
LineReport Form1::TakeHandoff(const QStringList &fields, const QSet<QString> &myIds, const QString &zuluStamp,
                              HeldSlots &held, ReplyNotes &notes)
{
    const ReceivedHandoff received = ::ReceiveHandoff(Flights, fields, myIds, zuluStamp, held, SentHandoffs);
    if (received.Outcome != HandoffIntake::Stored) {
        // Whether a refusal is told depends on its reason alone: a reason told
        // already in this reply is only counted.
        LineReport report{QStringLiteral("UNABLE HANDOFF %1").arg(int(received.Outcome)),
                          {ShownName(received.Callsign)}};
        if (notes.CountReport(report.Kind, report.Names))
            return report;
        const QString text = ReceivedHandoffLine(received);
        if (text.isEmpty())
            return {};
        notes.AddReport(report.Kind, text, report.Names);
        return report;
    }
    notes.AddHistory(ReceivedHandoffLine(received), false);
    const QString cut = ReceivedHandoffCutLine(received);
    if (!cut.isEmpty())
        notes.AddReport(cut);
    return {};
}

// A token the box would send back with every keep-alive: a huge or forged one
// is not taken, and the box keeps the one it held. The reply's AUTH lines come
// as one command: the box is set once, the refusals told once with their count.
void Form1::TakeAuth(const ReplyCommand &auth, ReplyNotes &notes)
{
    if (auth.LeftOut > 0) {
        const QString text =
            QStringLiteral("MESG/ SERVER AUTH not taken: over %1 characters or a control character").arg(MaxAuthCharacters);
        notes.AddReport(text, text, {}, auth.LeftOut);
    }
    if (!auth.Fields.isEmpty())
        txtNetworkAuth->setText(auth.Fields.first());
}

void Form1::TakeList(const ReplyCommand &list, ReplyNotes &notes)
{
    ApplyListLine(AtcList, list.Fields);
    if (list.LeftOut > 0)
        notes.AddReport(QStringLiteral("LIST"), QStringLiteral("MESG/ LIST id left out: ") + list.LeftOutNames.first(),
                        list.LeftOutNames, list.LeftOut);
}

void Form1::WriteNotes(const ReplyNotes &notes)
{
    AddHistoryLines(notes.HistoryLines(), notes.LastShownLine());
    const QStringList logLines = notes.LogLines();
    if (!logLines.isEmpty())
        WriteLog(logLines);
}

void Form1::CountReply()
{
    ++ReplyCount;
    lblPing->setText(QString::number(ReplyCount));
}

void Form1::LockLogonInputs(bool locked)
{
    for (QWidget *input : std::initializer_list<QWidget *>{txtNetworkServer, txtNetworkName, txtNetworkPassword,
                                                          listNetworkFacility, listNetworkTrack})
        input->setEnabled(!locked);
}

QString Form1::PanelFacilityId() const
{
    return FacilityId(SelectedText(listNetworkFacility), SelectedText(listNetworkTrack));
}

ServiceLogon Form1::PanelLogon() const
{
    return {PanelFacilityId(), txtNetworkName->text(), txtNetworkAuth->text(), txtNetworkPassword->text()};
}
