/*
 * Brings the main console window up and takes it down. Form_Load runs once before the first tick.
 * It lays out and hides the frames, installs fonts, loads waypoints and the previous session,
 * routes history lines into listHistory and writes the session entry to the log, then starts
 * Timer1 last. The history helpers append lines and choose which line is selected and scrolled to.
 * Closing goes through closeEvent into Form_QueryUnload, where Cancel or a failed save keeps the
 * window open.
 */
#include "form1.h"

#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The program's version as major, "R" and revision: 1R309 for 1.1.309.
QString VersionTag()
{
    return QStringLiteral("%1R%2").arg(VARDEL_VERSION_MAJOR).arg(VARDEL_VERSION_REVISION);
}

// The system's short date, a blank and its long time, as the log names a new session.
QString SystemDateTimeText(const QDateTime &local)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Example: a long format "h:mm:ss AP t" loses " t" and becomes "h:mm:ss AP"; the word
    // boundaries leave a t that is part of a longer token alone.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt\\b"))); // a plain local time carries no zone
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), timeFormat);
}

// Only the family of the control's current font changes; points of 0 or less keep its present
// size, so SetFaceName(List1, face, 12) sets 12 points and SetFaceName(this, face) does not.
void SetFaceName(QWidget *control, const QString &face, double points = 0)
{
    QFont font = control->font();
    font.setFamily(face);
    if (points > 0)
        font.setPointSizeF(points);
    control->setFont(font);
}

// Gives 37 entries in this order: NORTH, SOUTH, TRACK A to TRACK Z, then TRACK 1 to TRACK 9; row
// 0, NORTH, is the one Form_Load selects.
QStringList TrackItems()
{
    QStringList items{QStringLiteral("NORTH"), QStringLiteral("SOUTH")};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        items.append(QStringLiteral("TRACK ") + QLatin1Char(letter));
    for (char digit = '1'; digit <= '9'; ++digit)
        items.append(QStringLiteral("TRACK ") + QLatin1Char(digit));
    return items;
}

} // namespace

// Removes this window as an application-wide event filter and hands SetHistorySink an empty
// function in place of the lambda from Form_Load, which captured this.
Form1::~Form1()
{
    qApp->removeEventFilter(this);
    SetHistorySink({});
}

void Form1::Form_Load()
{
    NatMenuTime = LocalNow();
    txtNATS->hide();
    Frame1->move(0, 0);
    Frame2->move(0, 0);
    Frame1->show();
    Frame2->hide();
    picPlot->move(0, 0);
    picPlot->hide();
    // Lets pending events, among them the moves and hides above, be handled before fonts,
    // waypoints and the session are loaded.
    QCoreApplication::processEvents();
    frameHandoff->hide();
    frameNetwork->move(744, 96);
    frameNetwork->hide();
    frameBetaTesters->move(0, 0);
    frameBetaTesters->hide();
    cmdPositionReport->hide();
    // A random source set before Form_Load is kept; only a missing one gets a clock-seeded source.
    if (!Random)
        Random = ClockSeededRandomSource();
    // Installed before SetStartupFonts, so the face it names, "ZUD Terminal", already maps to the
    // file's family or its fixed-pitch substitute.
    InstallConsoleFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/zud.ttf"));
    SetStartupFonts();
    LoadWaypoints();
    SetHistorySink([this](const QString &line) { AddHistoryLine(line); });

    ListInBound->clear();
    for (const char *banner : {"---------------------", "- VARDEL  -----------", "- OCEANIC  ----------",
                               "- AIR TRAFFIC--------", "- SYSTEM-------------", "---------------------"})
        ListInBound->AddItem(QString::fromLatin1(banner));
    // The banner lines pass false, so adding them moves neither the selection nor the scroll
    // position.
    AddHistoryLine(QStringLiteral(" VARDEL OCEANIC AIR TRAFFIC SYSTEM"), false);
    AddHistoryLine(QString(49, QLatin1Char('-')), false);
    AddHistoryLine(QStringLiteral(" CZQX/EGGX ATLANTIC ") + VersionTag(), false);

    // With quor.log present the entry is "New Session. " plus date and time; without it, "QUOR "
    // and the version tag, such as "QUOR 1R309".
    const bool logExists = QFileInfo::exists(QStringLiteral("quor.log"));
    WriteLog(logExists ? QStringLiteral("New Session. ") + SystemDateTimeText(LocalNow())
                       : QStringLiteral("QUOR ") + VersionTag());

    // Five empty lines put the caption "controller scratchpad" on the sixth line of the box.
    txt_scratchpad->setPlainText(QString(5, QLatin1Char('\n')) + QStringLiteral("controller scratchpad"));
    listNetworkTrack->addItems(TrackItems());
    listNetworkFacility->setCurrentRow(0);
    listNetworkTrack->setCurrentRow(0);
    LoadPreviousSession();
    CreateChartLabels();
    PlotLayer.SetLineWidth(1);
    SelectedTag = NoSelectedTag;
    // Timer1 starts last, so its first tick finds the session, the chart labels and the selected
    // rows in place.
    Timer1->start();
}

void Form1::SetStartupFonts()
{
    const QString face = QStringLiteral("ZUD Terminal");
    SetFaceName(this, face);
    for (QWidget *control : std::initializer_list<QWidget *>{
             lbl_tmizulu1, lblFrame1, txtFlightnum, txtWPT1, txtWPT1Z, txtWPT2, txtWPT2Z, txtWPT3, txtFL, txtMach,
             txtFplan, txtTrack, txtSELCAL, txtOrigDest, txtEQPT, txtNotes, lblWPT1, lblWPT1Z, lblWPT2, lblWPT2Z,
             lblWPT3, lblFL, lblMach, listHistory})
        SetFaceName(control, face);
    SetFaceName(List1, face, 12);
    SetFaceName(List1Alpha, face, 12);
    SetFaceName(lblListHeaders, face, 12);
    SetFaceName(listTransfers, face, 12);
    listTransfers->hide();
    SetFaceName(txt_scratchpad, face, 10);
    SetFaceName(ListbyTime, face);
}

// Transparent and sized to their texts, element 0 as well: the first flight of a
// session takes slot 0, and its label must read like every other.
void Form1::CreateChartLabels()
{
    const auto fitToText = [](ClickLabel *tag) {
        tag->setAutoFillBackground(false);
        tag->AutoSize = true;
        tag->adjustSize();
    };
    fitToText(DataTag(0));
    for (int i = 1; i < UsableSlots; ++i) {
        ClickLabel *tag = DataTag.Load();
        tag->SetCaption(QString());
        fitToText(tag);
        SetForeColor(tag, BgrColor(0x00FF00));
        // Loaded tags start empty, green and off the chart at (-200, -200) until a flight takes
        // their slot.
        tag->move(-200, -200);
    }
}

void Form1::AddHistoryLine(const QString &line, bool showNewest)
{
    listHistory->addItem(line);
    if (showNewest)
        ShowNewestHistoryLine();
}

// Adding each line and selecting it in turn shows the same as this, but would
// lay the whole list out again for every line.
void Form1::AddHistoryLines(const QStringList &lines, qsizetype shownLine)
{
    if (lines.isEmpty())
        return;
    const int first = listHistory->count();
    listHistory->addItems(lines);
    // shownLine counts within lines. Example: with 10 rows listed and 3 appended, 2 or more shows
    // the newest, 1 selects row 11 and scrolls it to the bottom, and a negative value leaves
    // selection and scroll as they were.
    if (shownLine >= lines.size() - 1) {
        ShowNewestHistoryLine();
    } else if (shownLine >= 0) {
        QListWidgetItem *shown = listHistory->item(first + int(shownLine));
        listHistory->setCurrentItem(shown);
        listHistory->scrollToItem(shown, QAbstractItemView::PositionAtBottom);
    }
}

void Form1::ShowNewestHistoryLine()
{
    listHistory->setCurrentRow(listHistory->count() - 1);
    listHistory->scrollToBottom();
}

// Clears the flight record, then empties, hides and parks the slot's tag at (9999, 9999), outside
// the chart even if shown again.
void Form1::ClearFlightSlot(int slot)
{
    ::ClearFlightSlot(Flights, slot);
    ClickLabel *tag = DataTag(slot);
    tag->SetCaption(QString());
    tag->hide();
    tag->move(9999, 9999);
}

void Form1::Form_QueryUnload(int &cancel, int /*unloadMode*/)
{
    const MsgAnswer answer = Boxes->Show(QStringLiteral("Save session before closing?"), MsgButtons::YesNoCancel,
                                         QStringLiteral("TERMINATE DIDOV"));
    // Cancel leaves the timers untouched; No stops them and ends the program without saving.
    if (answer == MsgAnswer::Cancel) {
        cancel = -1; // True
        return;
    }
    Timer1->stop();
    TimerServer->stop();
    if (answer == MsgAnswer::Yes && !TrySaveSession()) {
        // The window stays open, working, so the controller can mend the cause or answer No knowingly.
        Timer1->start();
        TimerServer->start();
        cancel = -1; // True
        return;
    }
    EndProgram();
}

// Any nonzero cancel from Form_QueryUnload keeps the window open.
void Form1::closeEvent(QCloseEvent *event)
{
    int cancel = 0;
    Form_QueryUnload(cancel, 0);
    if (cancel)
        event->ignore();
    else
        event->accept();
}
