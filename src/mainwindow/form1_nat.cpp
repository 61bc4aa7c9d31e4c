#include "form1.h"

#include "chart_projection.h"
#include "ctl_async_download.h"
#include "nat_page.h"
#include "nat_track.h"
#include "settings.h"
#include "shown_text.h"

#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>

namespace {

// Elements 0 to 99 are drawn; the 101st line is kept and shown only.
constexpr int DrawnNatTracks = 100;
const QColor TrackLetterColour = BgrColor(0xFFFFFF);
const QColor TrackLineColour = BgrColor(0xFF0000);

// The kept lines as the text box shows them, each followed by a line break; a
// text box is never given more than it can lay out at once.
QString NatText(const QStringList &lines)
{
    QString text;
    for (qsizetype n = 0; n < lines.size() && text.size() <= MaxTextBoxCharacters; ++n) {
        text += QStringView(lines[n]).left(MaxTextBoxCharacters + 1);
        text += QLatin1Char('\n');
    }
    return CutText(text, MaxTextBoxCharacters);
}

} // namespace

void Form1::ConnectNatProcedures()
{
    connect(adlNAT, &ctl_AsyncDownload::Finished, this, &Form1::adlNAT_Finished);
    // The toolkit ticks a checkable item before telling of the click; the
    // procedures decide on the mark as it stood when the item was chosen.
    connect(mnuNATSDownload, &QAction::triggered, this, [this](bool checked) {
        mnuNATSDownload->setChecked(!checked);
        mnuNATSDownload_Click();
    });
    connect(mnuNATSFDDDisplay, &QAction::triggered, this, [this](bool checked) {
        mnuNATSFDDDisplay->setChecked(!checked);
        mnuNATSFDDDisplay_Click();
    });
    connect(mnuNATSView, &QAction::triggered, this, &Form1::mnuNATSView_Click);
}

void Form1::StartNatDownload()
{
    adlNAT->Download(NatPageAddress(NatPageHost));
}

void Form1::mnuNATSDownload_Click()
{
    if (mnuNATSDownload->isChecked())
        return;
    mnuNATSDownload->setChecked(true);
    mnuNATSDownload->setEnabled(false);
    StartNatDownload();
}

// A message read in full replaces the stored lines and the text, even with no
// track line in it; any other end of the read changes nothing, and one that
// the reader refused (too large, too slow, malformed) is said once.
void Form1::adlNAT_Finished(const AsyncReadRecord &x)
{
    if (x.StatusCode != AsyncStatusComplete) {
        if (x.Refused) // the reader's own bounds, in its own words
            AddHistoryLine(QStringLiteral("MESG/ NAT message not read: ") + x.Status);
        return;
    }
    const NatPageLines tracks = NatPageTrackLines(x.Value);
    NatTrackLines.fill(QString());
    std::copy(tracks.Kept.begin(), tracks.Kept.end(), NatTrackLines.begin());
    txtNATS->setPlainText(NatText(tracks.Kept));
    NatLoaded = NatLoaded || tracks.Count > 0;
    if (tracks.Count > tracks.Kept.size())
        AddHistoryLine(QStringLiteral("MESG/ NAT message of %1 track lines, the first %2 kept")
                           .arg(tracks.Count)
                           .arg(tracks.Kept.size()));
    // Resolved once here, not at every redraw: only the first words of a line are read.
    NatTracks.clear();
    for (int t = 0; t < DrawnNatTracks; ++t) {
        if (!NatTrackLines[t].isEmpty())
            NatTracks.append(ResolveNatTrack(NatTrackLines[t]));
    }
}

void Form1::mnuNATSFDDDisplay_Click()
{
    const bool on = !mnuNATSFDDDisplay->isChecked();
    mnuNATSFDDDisplay->setChecked(on);
    AddHistoryLine(on ? QStringLiteral("MESG/ NAT graphical display is on")
                      : QStringLiteral("MESG/ NAT graphical display is off"));
}

void Form1::mnuNATSView_Click()
{
    if (!txtNATS->isHidden()) {
        txtNATS->hide();
        return;
    }
    txtNATS->setGeometry(0, 0, Frame1->width(), centralWidget()->height());
    txtNATS->show();
    txtNATS->raise();
}

void Form1::PlotNatTracks()
{
    PlotLayer.SetPen(ChartLayer::Pen::Copy);
    if (!NatLoaded) {
        StartNatDownload();
        return;
    }
    for (const NatTrack &track : std::as_const(NatTracks))
        PlotNatTrack(track);
}

// The letter in white at the first point, then dotted blue lines point to
// point; fewer than two points leave no mark, not even the letter.
void Form1::PlotNatTrack(const NatTrack &track)
{
    QList<QPoint> points;
    for (const WaypointPosition &p : track.Points)
        points.append(ChartProjection(p.Lat, p.Lon, picPlot->size()));
    if (points.size() < 2)
        return;
    PlotLayer.Print(points[0], track.Letter, TrackLetterColour, picPlot->font());
    PlotLayer.SetStyle(ChartLayer::Style::Dotted);
    for (qsizetype k = 0; k + 1 < points.size(); ++k)
        PlotLayer.Line(points[k], points[k + 1], TrackLineColour);
}
