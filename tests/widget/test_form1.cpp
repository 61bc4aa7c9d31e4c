/*
 * Qt Test suite that builds a Form1 against a settable clock, a working folder made fresh in init,
 * and scripted message boxes, then drives it mostly by calling Timer1_Timer directly instead of
 * waiting for the timer. init sets the clock to 11:39:05 local on 18 May 2024 and cleanup drops
 * the folder, so each test starts from the same state. A test moves time by assigning m_now, which
 * the folder's clock lambda reads on every call. Data-driven tests pair a _data function with rows
 * read back by QFETCH. Pixel checks render a control's own surface to compare the colour it really
 * paints, and a key-counting event filter shows which keys reach a control.
 */
#include "form1.h"
#include "form1_test_support.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "scripted_dialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startUpState();
    void firstLogLineNamesTheVersion();
    void chartLabels();
    void downloadControlsHidden();
    void clockAndCaption_data();
    void clockAndCaption();
    void scheduleOfPeriodicJobs_data();
    void scheduleOfPeriodicJobs();
    void alertColours_data();
    void alertColours();
    void designedBackColoursShowFlat_data();
    void designedBackColoursShowFlat();
    void natMenuItems();
    void downloadItemReArmedHourly();
    void close_data();
    void close();
    void historyRule();
    void unidentifiedWaypointReachesHistory();
    void clearFlightSlotParksLabel();
    void layoutAtDesignSize();
    void layoutFollowsWidthOnly();
    void layoutOfTinyOrMinimisedWindow();
    void enterAndEscFromAnyControl_data();
    void enterAndEscFromAnyControl();
    void focusComesWhereSeen_data();
    void focusComesWhereSeen();

private:
    // Builds a form wired to m_dialogs for message boxes and to a callback that sets m_ended, so
    // close tests can see whether the session end ran.
    std::unique_ptr<Form1> MakeForm();

    // Optional so that init can construct a fresh folder for each test and cleanup can destroy it
    // before the next one.
    std::optional<WorkingFolder> m_folder;
    // The time the folder's clock lambda returns; a test changes it before a tick to make the form
    // see a new time.
    QDateTime m_now;
    // Holds the answers the scripted boxes give and records every box asked; init replaces it so
    // no answers or records carry over between tests.
    ScriptedDialogs m_dialogs;
    // Set only by the end callback passed in MakeForm; init clears it.
    bool m_ended = false;
};

namespace {

// Counts the key presses that reach a control.
class KeyCounter : public QObject
{
public:
    int Presses = 0;

protected:
    // Counts presses only, not releases, so one QTest::keyClick that reaches the control counts as
    // exactly 1.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++Presses;
        // Returning false lets the event go on to the control, so counting does not change what
        // the control does with the key.
        return false;
    }
};

// The control as it paints itself, without its children (for a list or text
// box, its field).
QImage OwnSurface(QWidget *control)
{
    // For a list or text box the field is the viewport, so that is what gets rendered instead of
    // the frame around it.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        control = area->viewport();
    QImage image(control->size(), QImage::Format_RGB32);
    // Pixels the control leaves unpainted stay magenta and so never pass as a designed colour.
    image.fill(Qt::magenta);
    // Only DrawWindowBackground is passed, without DrawChildren, so child widgets are left out of
    // the image.
    control->render(&image, {}, {}, QWidget::DrawWindowBackground);
    return image;
}

// For a button the centre pixel is a point of the face away from border and caption; integer
// division picks the pixel at or just before the true middle.
QColor CentrePixel(QWidget *control)
{
    const QImage image = OwnSurface(control);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A gradient has no colour of most of the pixels; a flat surface under a caption has.
QColor MostFrequentColour(QWidget *control)
{
    const QImage image = OwnSurface(control);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // QHash iterators dereference to the value, so max_element picks the entry with the highest
    // count, and key() gives that colour; on a tie the hash order decides.
    const auto most = std::max_element(counts.constBegin(), counts.constEnd());
    return QColor(most.key());
}

} // namespace

void TestForm1::init()
{
    // 11:39:05 local, which the clock rows show as 1639:05 in UTC, five hours later.
    m_now = PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5));
    m_folder.emplace([this] { return m_now; }, FiveHoursWest);
    // QDir::mkdir returns false when the folder already exists, so this check also needs a current
    // directory without "resources" at each test's start.
    QVERIFY(QDir().mkdir(QStringLiteral("resources"))); // the close question's Yes saves there
    m_dialogs = ScriptedDialogs();
    m_ended = false;
}

void TestForm1::cleanup()
{
    m_folder.reset();
}

std::unique_ptr<Form1> TestForm1::MakeForm()
{
    // The end callback runs when the form ends its session; close() and its data rows check
    // m_ended against whether the window closed.
    return NewForm(m_dialogs, [] { return 0.5; }, [this] { m_ended = true; });
}

void TestForm1::startUpState()
{
    const auto form = MakeForm();
    QVERIFY(!form->Frame1->isHidden());
    QCOMPARE(form->Frame1->pos(), QPoint(0, 0));
    QVERIFY(form->Frame2->isHidden());
    QCOMPARE(form->Frame2->pos(), QPoint(0, 0));
    QVERIFY(form->picPlot->isHidden());
    QCOMPARE(form->picPlot->pos(), QPoint(0, 0));
    QVERIFY(form->txtNATS->isHidden());
    QVERIFY(form->frameHandoff->isHidden());
    QVERIFY(form->frameNetwork->isHidden());
    // The network panel is the only panel here that starts away from the origin.
    QCOMPARE(form->frameNetwork->pos(), QPoint(744, 96));
    QVERIFY(form->frameBetaTesters->isHidden());
    QCOMPARE(form->frameBetaTesters->pos(), QPoint(0, 0));
    QVERIFY(form->cmdPositionReport->isHidden());
    QVERIFY(!form->cmdNewFlightPlan->isHidden());
    // The hidden position-report button lies exactly where the new-flight-plan button is, so
    // showing one in place of the other keeps the layout.
    QCOMPARE(form->cmdPositionReport->geometry(), form->cmdNewFlightPlan->geometry());
    QVERIFY(form->listTransfers->isHidden());

    // The history starts with a three-line banner; historyRule relies on this count when it
    // expects row 3 for the first added line.
    QCOMPARE(ListLines(form->listHistory),
             QStringList({" VARDEL OCEANIC AIR TRAFFIC SYSTEM", QString(49, QLatin1Char('-')),
                          " CZQX/EGGX ATLANTIC 1R309"}));
    QVERIFY(form->listHistory->selectedItems().isEmpty());
    QCOMPARE(ListLines(form->ListInBound),
             QStringList({"- AIR TRAFFIC--------", "- OCEANIC  ----------", "- SYSTEM-------------",
                          "- VARDEL  -----------", "---------------------", "---------------------"}));
    // Five empty lines before the caption push it to the sixth line of the scratchpad.
    QCOMPARE(form->txt_scratchpad->toPlainText(), QStringLiteral("\n\n\n\n\ncontroller scratchpad"));

    const QStringList tracks = ListLines(form->listNetworkTrack);
    // 37 distinct names: NORTH and SOUTH at 0 and 1, TRACK A to TRACK Z at 2 to 27, then TRACK 1
    // to TRACK 9 at 28 to 36, which the slices below check.
    QCOMPARE(tracks.size(), 37);
    QCOMPARE(QSet<QString>(tracks.begin(), tracks.end()).size(), 37);
    QCOMPARE(tracks.mid(0, 3), QStringList({"NORTH", "SOUTH", "TRACK A"}));
    QCOMPARE(tracks.mid(27, 2), QStringList({"TRACK Z", "TRACK 1"}));
    QCOMPARE(tracks.last(), QStringLiteral("TRACK 9"));
    QCOMPARE(form->listNetworkTrack->currentItem()->text(), QStringLiteral("NORTH"));
    QCOMPARE(form->listNetworkFacility->currentItem()->text(), QStringLiteral("VARDEL"));

    QCOMPARE(form->SelectedTag, -1);
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(form->Timer1->interval(), 1000);
    QVERIFY(form->TimerServer->isActive());
    // The menu's reference time starts at the clock's start-up value; downloadItemReArmedHourly
    // counts its hours from here.
    QCOMPARE(form->NatMenuTime, m_now);
    QVERIFY(!form->mnuNATSFDDDisplay->isEnabled());
    QVERIFY(!form->mnuNATSView->isEnabled());
    QVERIFY(form->mnuNATSDownload->isEnabled());
    // Start-up asks no question of the controller.
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());

    // Start-up renames the listed controls' font and resizes a few; the others keep their design font.
    const QString zud = QStringLiteral("ZUD Terminal");
    QCOMPARE(form->font().family(), zud);
    // The whole font is compared, so family, size and bold must all match.
    QCOMPARE(form->txtFlightnum->font(), [&] { QFont f(zud); f.setPointSizeF(14.25); f.setBold(true); return f; }());
    QCOMPARE(form->List1->font().pointSizeF(), 12.0);
    QCOMPARE(form->listTransfers->font().pointSizeF(), 12.0);
    QCOMPARE(form->txt_scratchpad->font().pointSizeF(), 10.0);
    QCOMPARE(form->ListbyTime->font().family(), zud);
    QCOMPARE(form->ListbyTime->font().pointSizeF(), 9.75);
    QCOMPARE(form->Label1->font().family(), QStringLiteral("Arial"));
    QCOMPARE(form->cmdNew->font().family(), QStringLiteral("MS Sans Serif"));
}

void TestForm1::firstLogLineNamesTheVersion()
{
    // The first form writes a log that holds only the version line.
    MakeForm();
    QCOMPARE(LogLines(), QStringList{QStringLiteral("QUOR 1R309")});
    // A second form in the same folder appends a session line stamped with local time, not UTC.
    MakeForm();
    const QStringList lines = LogLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(QStringLiteral("New Session. ")), qPrintable(lines[1]));
    QVERIFY2(lines[1].contains(QStringLiteral("11:39:05")), qPrintable(lines[1]));
    QVERIFY2(!lines[1].contains(QStringLiteral("UTC")), qPrintable(lines[1]));
}

void TestForm1::downloadControlsHidden()
{
    const auto form = MakeForm();
    // Shown and active so that sizes come from a real window and not from an unpolished widget.
    QVERIFY(ShowActive(*form));
    const QList<ctl_AsyncDownload *> controls{form->adlBetaReport, form->adlSearch, form->adlHandoff,
                                              form->adlPingServer, form->adlNAT};
    for (ctl_AsyncDownload *control : controls) {
        QVERIFY(control->isHidden());
        QCOMPARE(control->size(), QSize(64, 64)); // 960 twips
        // A resize to any other size is undone, so the controls stay 64 by 64.
        control->resize(10, 300);
        QCOMPARE(control->size(), QSize(64, 64));
        QVERIFY(control->CurrentDownloads().isEmpty());
    }
    // Exactly five download controls exist on the form, all listed above.
    QCOMPARE(form->findChildren<ctl_AsyncDownload *>().size(), 5);
}

void TestForm1::chartLabels()
{
    const auto form = MakeForm();
    // The label array has 1000 elements, matching the flight slots up to index 999 used by the
    // other tests.
    QCOMPARE(form->DataTag.Count(), 1000);
    const ClickLabel *first = form->DataTag(0);
    QCOMPARE(first->text(), QStringLiteral("Datatag"));
    QCOMPARE(first->pos(), QPoint(608, 464));
    QVERIFY(!first->isHidden());
    // Element 0 as the others: transparent, fitted to its text.
    QVERIFY(!first->autoFillBackground());
    QVERIFY(first->AutoSize);
    QCOMPARE(first->size(), first->sizeHint());
    // First, middle and last of the remaining labels.
    for (int i : {1, 500, 999}) {
        const ClickLabel *tag = form->DataTag(i);
        QCOMPARE(tag->parentWidget(), form->picPlot);
        QVERIFY(tag->isHidden());
        QVERIFY(tag->text().isEmpty());
        // Unused labels are parked off the plot at -200, -200; ClearFlightSlot parks at 9999, 9999
        // instead.
        QCOMPARE(tag->pos(), QPoint(-200, -200));
        QVERIFY(!tag->autoFillBackground());
        QVERIFY(tag->AutoSize);
        // Pure green text on every unused label.
        QCOMPARE(tag->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(tag->font(), first->font());
    }
}

void TestForm1::clockAndCaption_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("clock");
    // 18 May 2024 is day 139 (31 + 29 + 31 + 30 + 18), and 11:39:05 local is 1639:05 in UTC.
    QTest::newRow("day 139") << PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5)) << "TMI139 1639:05 Z";
    // 19:00:07 local on 31 December is 00:00:07 UTC on 1 January, so the day count restarts at 1.
    QTest::newRow("1 January in UTC, still 31 December here")
        << PlainDateTime(QDate(2024, 12, 31), QTime(19, 0, 7)) << "TMI1 0000:07 Z";
    // One second before midnight UTC, 2024 being a leap year, so its last day is 366.
    QTest::newRow("31 December of a leap year")
        << PlainDateTime(QDate(2024, 12, 31), QTime(18, 59, 59)) << "TMI366 2359:59 Z";
}

void TestForm1::clockAndCaption()
{
    QFETCH(QDateTime, local);
    QFETCH(QString, clock);
    const auto form = MakeForm();
    m_now = local;
    // A direct tick recomputes the clock from m_now without waiting for the timer.
    form->Timer1_Timer();
    QCOMPARE(form->lbl_tmizulu1->text(), clock);
    // The caption repeats the clock text after a fixed title.
    QCOMPARE(form->windowTitle(), QStringLiteral(" Vardel Oceanic Air Traffic System ") + clock);
}

void TestForm1::scheduleOfPeriodicJobs_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("probe");
    QTest::addColumn<bool>("inboundList");
    QTest::addColumn<bool>("timeList");
    // Each row chooses a second of minute 11:40 at which a set of jobs runs or not; the positions
    // update in every row.
    QTest::newRow("0: every job") << 0 << true << true << true;
    QTest::newRow("30: no probe") << 30 << false << true << true;
    QTest::newRow("12: probe only") << 12 << true << false << false;
    QTest::newRow("25: time list only") << 25 << false << false << true;
    QTest::newRow("7: positions only") << 7 << false << false << false;
}

void TestForm1::scheduleOfPeriodicJobs()
{
    QFETCH(int, second);
    QFETCH(bool, probe);
    QFETCH(bool, inboundList);
    QFETCH(bool, timeList);
    const auto form = MakeForm();
    // Two en-route flights on reciprocal legs at one level, and an inbound one.
    const auto place = [&](int slot, const char *callsign, const char *from, const char *to, int16_t inbound) {
        FlightRecord &flight = form->Flights[slot];
        flight.Callsign = QString::fromLatin1(callsign);
        flight.Wpt1 = QString::fromLatin1(from);
        flight.Wpt2 = QString::fromLatin1(to);
        flight.Wpt1Z = QStringLiteral("1630");
        flight.Wpt2Z = QStringLiteral("1700");
        flight.FL = QStringLiteral("350");
        flight.Mach = QStringLiteral("82");
        flight.Inbound = inbound;
    };
    // BAW1 and DAL2 fly the same two waypoints in opposite directions at the same level, so a
    // probe run finds them in conflict.
    place(0, "BAW1", "5020", "5030", 0);
    place(1, "DAL2", "5030", "5020", 0);
    place(2, "KLM3", "ERAKA", "6020", 1);
    // 11:40 local is 1640 UTC, which the conflict alert in the history carries.
    m_now.setTime(QTime(11, 40, second));
    form->Timer1_Timer();

    // The course is computed on every tick, so it holds in every row.
    QVERIFY(form->Flights[2].Course > 295.4 && form->Flights[2].Course < 295.5);
    QCOMPARE(form->Flights[0].Direction, QStringLiteral("W"));
    // Only a tick that runs the probe counts a conflict.
    QCOMPARE(form->Flights[0].ConflictCount != 0, probe);
    QCOMPARE(ListLines(form->listHistory).last().startsWith(QStringLiteral("1640 CA/")), probe);
    QCOMPARE(LogLines().last().contains(QStringLiteral(" CA/")), probe);
    if (probe)
        QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1); // the newest alert shows
    // The start-up banner stays until the first inbound list build.
    QCOMPARE(ListLines(form->ListInBound).size(), inboundList ? 1 : 6);
    QCOMPARE(ListLines(form->ListInBound).first() == QStringLiteral("1630 ERAKA F350 KLM3"), inboundList);
    // One line for each of the three flights once the time list is built.
    QCOMPARE(form->ListbyTime->count() == 3, timeList);
}

void TestForm1::alertColours_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<int>("handoffState");
    QTest::addColumn<int>("conflictCount");
    QTest::addColumn<QColor>("transfers");
    QTest::addColumn<QColor>("commands");
    // The colour both alert surfaces return to when nothing is pending.
    const QColor neutral = SystemColor(COLOR_INACTIVEBORDER);
    const QColor lightRed(255, 128, 128);
    const QColor red(255, 0, 0);
    QTest::newRow("nothing pending") << "BAW1" << int(HandoffReceived) << 0 << neutral << neutral;
    QTest::newRow("handoff pending") << "BAW1" << int(HandoffPending) << 0 << lightRed << neutral;
    QTest::newRow("in conflict") << "BAW1" << int(HandoffNone) << 1 << neutral << red;
    QTest::newRow("both") << "BAW1" << int(HandoffPending) << 3 << lightRed << red;
    // An empty callsign marks a free slot, whose handoff and conflict state is ignored.
    QTest::newRow("free slot raises no alert") << "" << int(HandoffPending) << 3 << neutral << neutral;
}

void TestForm1::alertColours()
{
    QFETCH(QString, callsign);
    QFETCH(int, handoffState);
    QFETCH(int, conflictCount);
    QFETCH(QColor, transfers);
    QFETCH(QColor, commands);
    const auto form = MakeForm();
    // Slot 999 is the last one, so the alert scan must reach the end of the array.
    FlightRecord &flight = form->Flights[999];
    flight.Callsign = callsign;
    // Handoff state drives the transfer button, conflicts drive the command panel; the two are
    // independent, as the "both" row shows.
    flight.HandoffState = static_cast<int16_t>(handoffState);
    flight.ConflictCount = conflictCount;
    form->Timer1_Timer();
    QCOMPARE(BackColor(form->cmdViewTransfers), transfers);
    QCOMPARE(BackColor(form->FrameCmds), commands);
    // Shown flat, as set: not a style's shading of it.
    QCOMPARE(CentrePixel(form->cmdViewTransfers), transfers);
    QCOMPARE(MostFrequentColour(form->FrameCmds), commands);

    // The alert goes at the first tick after its cause has gone.
    flight = FlightRecord();
    form->Timer1_Timer();
    QCOMPARE(BackColor(form->cmdViewTransfers), SystemColor(COLOR_INACTIVEBORDER));
    QCOMPARE(BackColor(form->FrameCmds), SystemColor(COLOR_INACTIVEBORDER));
}

void TestForm1::designedBackColoursShowFlat_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("back");
    // Each row names a control by object name and the colour its surface must mostly show.
    QTest::newRow("a plain button") << "cmdNew" << SystemColor(COLOR_BTNFACE);
    QTest::newRow("the TQL button") << "cmdViewTransfers" << SystemColor(COLOR_INACTIVEBORDER);
    QTest::newRow("command panel") << "FrameCmds" << SystemColor(COLOR_INACTIVEBORDER);
    QTest::newRow("entry panel") << "Frame1" << SystemColor(COLOR_APPWORKSPACE);
    QTest::newRow("handoff panel") << "frameHandoff" << BgrColor(0x0080FF);
    QTest::newRow("panel title") << "lblFrame1" << BgrColor(0x000000);
    QTest::newRow("section bar") << "Label11" << BgrColor(0x404040);
    QTest::newRow("column headings") << "lblListHeaders" << SystemColor(COLOR_DESKTOP);
    QTest::newRow("option") << "opt1West" << SystemColor(COLOR_INACTIVEBORDER);
    QTest::newRow("check box") << "chkInbound" << BgrColor(0x808080);
    QTest::newRow("time list") << "ListbyTime" << BgrColor(0xE0E0E0);
    QTest::newRow("history") << "listHistory" << SystemColor(COLOR_MENUTEXT);
    QTest::newRow("entry box") << "txtWPT2" << BgrColor(0xFFFF80);
}

void TestForm1::designedBackColoursShowFlat()
{
    QFETCH(QString, control);
    QFETCH(QColor, back);
    const auto form = MakeForm();
    // Shown and ticked once so that styles and start-up colours are in effect before sampling.
    form->show();
    form->Timer1_Timer();
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(MostFrequentColour(widget), back);
}

void TestForm1::natMenuItems()
{
    const auto form = MakeForm();
    form->Timer1_Timer();
    QVERIFY(!form->mnuNATSFDDDisplay->isEnabled());
    QVERIFY(!form->mnuNATSView->isEnabled());
    // The items follow a loaded flag at the next tick.
    form->NatLoaded = true;
    form->Timer1_Timer();
    QVERIFY(form->mnuNATSFDDDisplay->isEnabled());
    QVERIFY(form->mnuNATSView->isEnabled());
    // Clearing the flag again does not disable them.
    form->NatLoaded = false; // once enabled, they stay enabled
    form->Timer1_Timer();
    QVERIFY(form->mnuNATSFDDDisplay->isEnabled());
    QVERIFY(form->mnuNATSView->isEnabled());
}

void TestForm1::downloadItemReArmedHourly()
{
    const auto form = MakeForm();
    QAction *download = form->mnuNATSDownload;
    // Two rounds show that each re-arm counts a full hour from the last one, not from start-up.
    for (int hour = 1; hour <= 2; ++hour) {
        download->setEnabled(false);
        download->setChecked(true);
        // 3599 seconds after the last re-arm the item stays as the test left it, disabled and
        // checked.
        m_now = m_now.addSecs(3599);
        form->Timer1_Timer();
        QVERIFY(!download->isEnabled());
        QVERIFY(download->isChecked());
        // At exactly 3600 seconds it is enabled, unchecked, and the reference time moves to now.
        m_now = m_now.addSecs(1);
        form->Timer1_Timer();
        QVERIFY(download->isEnabled());
        QVERIFY(!download->isChecked());
        QCOMPARE(form->NatMenuTime, m_now);
    }
}

void TestForm1::close_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Yes") << MsgAnswer::Yes << true;
    // Yes and No both close; only Cancel keeps the window.
    QTest::newRow("No") << MsgAnswer::No << true;
    QTest::newRow("Cancel") << MsgAnswer::Cancel << false;
}

void TestForm1::close()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, closes);
    const auto form = MakeForm();
    m_dialogs.Answers = {answer};
    // QWidget::close returns whether the window was closed; the scripted box answers the one
    // question asked.
    QCOMPARE(form->close(), closes);
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    const ScriptedDialogs::Asked &asked = m_dialogs.AskedBoxes.first();
    QCOMPARE(asked.Text, QStringLiteral("Save session before closing?"));
    QCOMPARE(asked.Title, QStringLiteral("TERMINATE DIDOV"));
    QVERIFY(asked.Buttons == MsgButtons::YesNoCancel);
    QCOMPARE(m_ended, closes);
    // Closing stops both timers; a cancelled close leaves them running.
    QCOMPARE(form->Timer1->isActive(), !closes);
    QCOMPARE(form->TimerServer->isActive(), !closes);

    int cancel = 0;
    // The close above used up the answer, so it is queued again for the direct call.
    m_dialogs.Answers = {answer};
    // A nonzero cancel tells the caller to keep the window, so it must be set only for Cancel.
    form->Form_QueryUnload(cancel, 0);
    QCOMPARE(cancel != 0, !closes);
}

void TestForm1::historyRule()
{
    const auto form = MakeForm();
    form->AddHistoryLine(QStringLiteral("1639 NEW/ BAW1"));
    // Three banner lines plus the new one.
    QCOMPARE(form->listHistory->count(), 4);
    QCOMPARE(form->listHistory->currentRow(), 3);
    QVERIFY(form->listHistory->item(3)->isSelected());
    // With false the line is added at the end but the current row and selection stay where they
    // were.
    form->AddHistoryLine(QStringLiteral("quiet"), false);
    QCOMPARE(form->listHistory->count(), 5);
    QCOMPARE(form->listHistory->currentRow(), 3);
    QCOMPARE(form->listHistory->item(4)->text(), QStringLiteral("quiet"));
}

void TestForm1::unidentifiedWaypointReachesHistory()
{
    auto form = MakeForm();
    // Looking up an unknown waypoint returns nothing and, while a form exists, puts a stamped UNID
    // line into its history as the current item.
    QVERIFY(LookupWaypoint(QStringLiteral("QQQQQQ")).isEmpty());
    QCOMPARE(form->listHistory->currentItem()->text(), QStringLiteral("1639 UNID WPT QQQQQQ"));
    form.reset();
    // After the form is destroyed the same lookup still returns nothing and must not reach the
    // deleted window.
    QVERIFY(LookupWaypoint(QStringLiteral("RRRRRR")).isEmpty()); // the closed window no longer listens
}

void TestForm1::clearFlightSlotParksLabel()
{
    const auto form = MakeForm();
    // First, a middle and the last slot.
    for (int slot : {0, 5, 999}) {
        FlightRecord &flight = form->Flights[slot];
        flight.Callsign = QStringLiteral("BAW1");
        flight.ConflictCount = 2;
        ClickLabel *tag = form->DataTag(slot);
        tag->SetCaption(QStringLiteral("BAW1"));
        tag->show();
        // Clearing frees the slot, unsets its position and tag place, and hides, blanks and parks
        // its label.
        form->ClearFlightSlot(slot);
        QVERIFY(!flight.InUse());
        QCOMPARE(flight.Lat, PositionUnknown);
        QCOMPARE(flight.TagLeft, TagNotPlaced);
        // The conflict count is left as it was.
        QCOMPARE(flight.ConflictCount, 2);
        QVERIFY(tag->isHidden());
        QVERIFY(tag->text().isEmpty());
        QCOMPARE(tag->pos(), QPoint(9999, 9999));
    }
}

void TestForm1::layoutAtDesignSize()
{
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    // The client area at design size; the geometries below are measured against 970 by 593.
    QCOMPARE(form->centralWidget()->size(), QSize(970, 593));
    form->Timer1_Timer();
    // The right column starts at x 728 and is 217 wide; its four parts are stacked with 10 pixel
    // gaps and the scratchpad ends at 593, the bottom of the client area.
    QCOMPARE(form->Frame2->geometry(), QRect(0, 0, 703, 519));
    QCOMPARE(form->FrameCmds->geometry(), QRect(728, 0, 217, 89));
    QCOMPARE(form->ListbyTime->geometry(), QRect(728, 99, 217, 263));
    QCOMPARE(form->ListInBound->geometry(), QRect(728, 372, 217, 114));
    QCOMPARE(form->txt_scratchpad->geometry(), QRect(728, 496, 217, 97));
    // The history runs from 521 to 595, two pixels past the client area's bottom.
    QCOMPARE(form->listHistory->geometry(), QRect(0, 521, 703, 74));
    QCOMPARE(form->picPlot->geometry(), QRect(0, 0, 703, 519));
    QCOMPARE(form->Frame1->geometry(), QRect(0, 11, 721, 497));
    QCOMPARE(form->frameNetwork->pos(), QPoint(728, 99));
    // The CSV button starts at 968, so most of it lies past the 970 pixel client width.
    QCOMPARE(form->cmdImportCSV->geometry(), QRect(968, 8, 49, 33));

    // The lists of the list panel are placed in twips, converted by the window's outer to client ratio.
    const double outerWidthTwips = form->frameGeometry().width() * 15.0;
    // With no window frame, 970 pixels give 14550 twips, and 14550 / 970 * (703 * 0.98) / 15 =
    // 688.94, so the lists are 689 wide; a frame makes the ratio and the width larger.
    const int listWidth = qRound(outerWidthTwips / 970 * (703 * 0.98) / 15);
    for (const QListWidget *list : {form->List1, static_cast<QListWidget *>(form->List1Alpha), form->listTransfers}) {
        QCOMPARE(list->pos(), QPoint(1, 26)); // 10 and 25 x 15 + 10 twips
        QCOMPARE(list->width(), listWidth);
    }
    QCOMPARE(form->lblListHeaders->geometry(), QRect(1, 8, listWidth, 25));
}

void TestForm1::layoutFollowsWidthOnly()
{
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    form->Timer1_Timer();
    // A position the layout would change, to see whether the next tick moves it.
    form->Frame1->move(40, 40);
    // A taller window alone does not make the tick redo the layout: Frame1 stays moved and the
    // time list keeps 263.
    form->resize(form->width(), form->height() + 100);
    QCOMPARE(form->centralWidget()->height(), 693);
    form->Timer1_Timer();
    QCOMPARE(form->Frame1->pos(), QPoint(40, 40));
    QCOMPARE(form->ListbyTime->height(), 263);

    // A width change redoes the layout, which then takes in the extra 100 pixels of height too:
    // Frame2 and the time list grow by 100, and the column moves 30 right.
    form->resize(form->width() + 30, form->height());
    form->Timer1_Timer();
    QCOMPARE(form->Frame2->size(), QSize(733, 619));
    QCOMPARE(form->ListbyTime->geometry(), QRect(758, 99, 217, 363));
    QCOMPARE(form->Frame1->pos(), QPoint(6, 61));
}

void TestForm1::layoutOfTinyOrMinimisedWindow()
{
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    // A window too small for the layout must give zero sizes, not negative ones.
    form->resize(120, 40);
    form->Timer1_Timer();
    QCOMPARE(form->Frame2->size(), QSize(0, 0));
    QCOMPARE(form->ListbyTime->height(), 0);
    QCOMPARE(form->Frame1->pos(), QPoint(0, 0));
    for (const QWidget *list : {static_cast<QWidget *>(form->List1), static_cast<QWidget *>(form->lblListHeaders)})
        QVERIFY(list->width() >= 0 && list->height() >= 0);

    // While minimised, a tick leaves Frame2 at zero width even though the requested size is large.
    form->setWindowState(Qt::WindowMinimized);
    form->resize(1200, 700);
    form->Timer1_Timer();
    QCOMPARE(form->Frame2->width(), 0);
}

void TestForm1::enterAndEscFromAnyControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reachesControl");
    // Enter is taken from single-line boxes and the notes before they see it, and Esc from any
    // control.
    QTest::newRow("Enter in a box") << "txtFlightnum" << int(Qt::Key_Return) << false;
    QTest::newRow("Enter in the notes") << "txtNotes" << int(Qt::Key_Return) << false;
    // The scratchpad is the one control here that gets Enter, so it can break lines.
    QTest::newRow("Enter in the scratchpad") << "txt_scratchpad" << int(Qt::Key_Return) << true;
    QTest::newRow("Esc in the scratchpad") << "txt_scratchpad" << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc on a button") << "cmdNew" << int(Qt::Key_Escape) << false;
    // Ordinary keys still reach a box.
    QTest::newRow("a letter in a box") << "txtFlightnum" << int(Qt::Key_A) << true;
}

void TestForm1::enterAndEscFromAnyControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, reachesControl);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    auto *target = form->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    // Focus must really be there, or a key that does not reach the control would prove nothing.
    QCOMPARE(QApplication::focusWidget(), target);
    KeyCounter counter;
    // Installed on the target itself, so only events delivered to the control are counted.
    target->installEventFilter(&counter);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(counter.Presses, reachesControl ? 1 : 0);
}

void TestForm1::focusComesWhereSeen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("networkPanel"); // up over the right-hand column
    QTest::addColumn<QString>("lands");
    // At the design size the history list stands past the client area's bottom
    // by a few pixels: it is seen and clicked all the same.
    QTest::newRow("history list, Tab from the inbound list") << "listHistory" << "Tab" << false << "listHistory";
    QTest::newRow("history list, a click") << "listHistory" << "click" << false << "listHistory";
    QTest::newRow("history list, first click on an inactive window")
        << "listHistory" << "click inactive" << false << "listHistory";
    QTest::newRow("history list, by the program") << "listHistory" << "program" << false << "listHistory";
    // With the network panel up over the right-hand column, the two lists under it refuse focus,
    // which stays on the scratchpad.
    QTest::newRow("inbound list under the network panel") << "ListInBound" << "program" << true << "txt_scratchpad";
    QTest::newRow("time list under the network panel") << "ListbyTime" << "program" << true << "txt_scratchpad";
    // A control whose centre is past the client area's right edge does not take focus.
    QTest::newRow("CSV button, its centre past the right edge") << "cmdImportCSV" << "program" << false << "txt_scratchpad";
}

// The focus comes to a control only where the controller can see and click it.
void TestForm1::focusComesWhereSeen()
{
    QFETCH(QString, control);
    QFETCH(QString, how);
    QFETCH(bool, networkPanel);
    QFETCH(QString, lands);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    // Laid out directly, so geometry is final before it is checked.
    form->LayoutWindow();
    // The history must stand past the bottom, as at design size, for these rows to test that case.
    QVERIFY(form->listHistory->geometry().bottom() >= form->centralWidget()->height());
    if (networkPanel)
        form->cmdNetwork_Click();
    auto *target = form->findChild<QWidget *>(control);
    QVERIFY(target);
    // The starting focus; a row whose target refuses focus must end here.
    form->txt_scratchpad->setFocus();

    if (how == QLatin1String("Tab")) {
        form->ListInBound->setFocus();
        QTest::keyClick(form->ListInBound, Qt::Key_Tab);
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(form->listHistory->viewport(), Qt::LeftButton);
    } else if (how == QLatin1String("click inactive")) {
        // Another window takes activation, so the click lands on an inactive form.
        QWidget other;
        QVERIFY(ShowActive(other));
        QTest::mouseClick(form->listHistory->viewport(), Qt::LeftButton);
        other.hide();
        // The form is made active again before reading its focus widget.
        QVERIFY(ShowActive(*form));
    } else {
        target->setFocus();
    }

    // focusWidget is the form's own last focused child, so it is read by name against the expected
    // control.
    QCOMPARE(form->focusWidget()->objectName(), lands);
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
