// Callsign search and feedback report: requests to the web service's search
// and feedback scripts, and what their replies change in the window.
#include "codepage.h"
#include "form1.h"
#include "search_reply.h"
#include "service_request.h"
#include "shown_text.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString SearchTitle = QStringLiteral("VATSIM Search");

} // namespace

void Form1::ConnectSearchAndFeedback()
{
    connect(cmdCallsignQuery, &QPushButton::clicked, this, &Form1::cmdCallsignQuery_Click);
    connect(adlSearch, &ctl_AsyncDownload::Finished, this, &Form1::adlSearch_Finished);
    connect(mnuDidovBeta, &QAction::triggered, this, &Form1::mnuDidovBeta_Click);
    connect(cmdBetaReportSend, &QPushButton::clicked, this, &Form1::cmdBetaReportSend_Click);
    connect(cmdBetaReportCancel, &QPushButton::clicked, this, &Form1::cmdBetaReportCancel_Click);
    connect(adlBetaReport, &ctl_AsyncDownload::Finished, this, &Form1::adlBetaReport_Finished);
}

void Form1::cmdCallsignQuery_Click()
{
    const QString typed = txtFlightnum->text();
    if (typed.isEmpty()) {
        Boxes->Show(QStringLiteral("To search for an aircraft, enter the callsign in the FLIGHT NUM field, then click "
                                   "on Search"),
                    MsgButtons::Ok, SearchTitle, MsgIcon::Critical);
        return;
    }
    if (Boxes->Show(QStringLiteral("Search for ") + typed + QStringLiteral(" on VATSIM?"), MsgButtons::OkCancel,
                    SearchTitle) != MsgAnswer::Ok)
        return;
    const QString callsign = CodePageUpper(typed);
    const QString url =
        ServiceRequestUrl(ServiceBaseUrl, QStringLiteral("search.php"), {{QStringLiteral("callsign"), callsign}});
    SearchesAsked[url].append({callsign, OpenFlight});
    adlSearch->Download(url);
}

// The reply prefills the entry panel only while it still shows what the
// search was asked for (the same open flight, or a new entry of the same
// callsign); the flight table and the mode of the panel are left alone.
void Form1::adlSearch_Finished(const AsyncReadRecord &x)
{
    const SearchAsked asked = TakeOldest(SearchesAsked, x.PropertyName);
    if (x.StatusCode != AsyncStatusComplete)
        return;
    const SearchReply reply = ParseSearchReply(x.Value);
    const QString searched = ShownName(asked.Callsign);
    if (!reply.Found) {
        AddHistoryLine(QStringLiteral("MESG/ ") + searched + QStringLiteral(" not found on VATSIM"));
        return;
    }
    if (asked.Flight != OpenFlight || CodePageUpper(txtFlightnum->text()) != asked.Callsign) {
        TellFlightChanged(QStringLiteral("SEARCH ") + searched, QStringLiteral("IT WAS ASKED"));
        return;
    }
    txtFplan->setPlainText(reply.Fplan);
    txtOrigDest->setText(reply.OrigDest);
    txtEQPT->setText(reply.Eqpt);
    txtNotes->setPlainText(reply.Notes);
    txtFL->setText(reply.FL);
    if (reply.Cut)
        AddHistoryLine(QStringLiteral("MESG/ ") + searched + QStringLiteral(" search reply cut to fit the entry boxes"));
    if (ShowsLocation(reply))
        Boxes->Show(QStringLiteral("Located in ") + reply.Location, MsgButtons::Ok, AppTitle);
}

void Form1::mnuDidovBeta_Click()
{
    frameBetaTesters->show();
    frameBetaTesters->raise();
}

// The text stays for the next opening.
void Form1::cmdBetaReportCancel_Click()
{
    frameBetaTesters->hide();
}

// The thanks come at once, whatever becomes of the request.
void Form1::cmdBetaReportSend_Click()
{
    const QString version = ServiceVersionText();
    frameBetaTesters->hide();
    // The box holds its line breaks as LF; the service takes them as CR LF.
    QString text = txtBetaReport->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString report = version + QLatin1Char(' ') + text;
    adlBetaReport->Download(
        ServiceRequestUrl(ServiceBaseUrl, QStringLiteral("betareport.php"), {{QStringLiteral("report"), report}}));
    Boxes->Show(QStringLiteral("Beta report was submitted"), MsgButtons::Ok, QStringLiteral("Thank You!"));
}

// Only a delivered report empties the box, also of text typed since Send.
void Form1::adlBetaReport_Finished(const AsyncReadRecord &x)
{
    if (x.StatusCode == AsyncStatusComplete)
        txtBetaReport->clear();
}
