#include "form1.h"

#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "service_reply.h"
#include "service_request.h"
#include "shown_text.h"
#include "ufds.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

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
        Connected = false;
        MyFacilityId.clear();
        DisconnectPressed = true;
        LogonUrl.clear();
        return;
    }
    ConnectTime = LocalNow();
    LockLogonInputs(true);
    shpNetworkStatus->SetFillColor(BgrColor(0x00FFFF));
    MyFacilityId = PanelFacilityId();
    LogonUrl = ClientServiceUrl(ServiceBaseUrl, PanelLogon());
    lblNetworkFACID->setText(MyFacilityId);
    adlPingServer->Download(LogonUrl);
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
        adlPingServer->Download(ClientServiceUrl(ServiceBaseUrl, PanelLogon(), BuildUfds()));
    }
}

QString Form1::BuildUfds() const
{
    return ::BuildUfds(Flights);
}

void Form1::adlPingServer_Progress(float /*percent*/, const AsyncReadRecord & /*x*/)
{
    txtNetworkData->setPlainText(QStringLiteral("connecting..."));
}

void Form1::adlPingServer_Finished(const AsyncReadRecord &x)
{
    // The controller logged off: only the answer to a log-on sent since may log on again.
    if (DisconnectPressed && x.PropertyName != LogonUrl) {
        CountReply();
        return;
    }
    if (ConnectTimeExceeded(ConnectTime, LocalNow())) {
        Connected = false;
        WriteLog(QStringLiteral("Network disconnect: exceed max connect time"));
        txtNetworkData->setPlainText(QStringLiteral("DSCN XCD MAX TIM"));
        return;
    }
    if (x.StatusCode == AsyncStatusComplete && !CarryOutServiceReply(ReadServiceReply(x.Value)))
        return;
    CountReply();
}

// False after a KILL line, which ends the handling before the reply is shown or counted.
bool Form1::CarryOutServiceReply(const ServiceReply &reply)
{
    if (reply.Empty) { // nothing to decide on: shown and counted only
        ShowServiceText(reply.Text);
        return true;
    }
    if (reply.Refused) {
        Connected = false;
        Boxes->Show(reply.Refusal, MsgButtons::Ok, QStringLiteral("ERROR"), MsgIcon::Critical);
        ShowServiceText(reply.Text);
        return true;
    }
    Connected = true;
    DisconnectPressed = false;
    std::fill(AtcList.begin(), AtcList.begin() + 100, QString());
    for (const ReplyCommand &command : reply.Commands) {
        switch (command.Kind) {
        case ReplyCommandKind::Auth: txtNetworkAuth->setText(command.Fields.at(1)); break;
        case ReplyCommandKind::List: ApplyListLine(AtcList, command.Fields); break;
        case ReplyCommandKind::Handoff: ReceiveHandoff(command.Line); break;
        case ReplyCommandKind::Version:
            AddHistoryLine(QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE"), false);
            break;
        case ReplyCommandKind::Kill:
            Connected = false;
            WriteLog(QStringLiteral("Received mandatory disconnect command from the server."));
            txtNetworkData->setPlainText(QStringLiteral("KILL CMD RX FM SRVR"));
            return false;
        }
    }
    ShowServiceText(reply.Text);
    return true;
}

void Form1::ShowServiceText(const QString &text)
{
    txtNetworkData->setPlainText(CutText(text, MaxTextBoxCharacters));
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
