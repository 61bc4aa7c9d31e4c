/*
 * Widget tests that drive a shown Form1 with mouse clicks, typed text and key presses, then check
 * the flight table, the history list, the log file and which frames are visible. Each test builds
 * its own form through MakeForm, which wires in the scripted message boxes and a draw function fed
 * from m_draws. init gives every test a new working folder with a fixed clock and zone, and
 * cleanup drops it. A message box never blocks: a test queues m_dialogs.Answers before the click
 * that asks, then reads AskedBoxes for the text, title and buttons shown. Each data-driven test
 * pairs a _data slot, which adds rows, with QFETCH calls that read the same columns.
 */
#include "entry_logic.h"
#include "form1.h"
#include "form1_test_support.h"
#include "list_rows.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "sample_flights.h"
#include "scripted_dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>
#include <optional>

// The entry panel driven through its buttons, labels and keys: new clearance,
// open and position report, delete and the practice flight.
class TestEntryPanel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test slot and cleanup after it, so each test starts with a
    // fresh folder, dialog script and draw queue.
    void init();
    void cleanup();
    // Each _data slot fills the rows that the test of the same name runs once per row, reading the
    // row's columns with QFETCH.
    void newClearanceTypedAndEntered_data();
    void newClearanceTypedAndEntered();
    void everyBoxReachesItsField();
    void refusedCallsign_data();
    void refusedCallsign();
    void fullTableKeepsTheEntry();
    void escFromAnyControlShowsTheMainList_data();
    void escFromAnyControlShowsTheMainList();
    void enterInScratchpadKeepsLineBreakAndSubmits();
    void enterAfterDroppingTheEntryStoresNothing_data();
    void enterAfterDroppingTheEntryStoresNothing();
    void markupIsShownAsTyped();
    void routeAndNotesKeepNoBreakSpace();
    void openShowsTheHighestSlot_data();
    void openShowsTheHighestSlot();
    void openNothing_data();
    void openNothing();
    void newAfterOpenResetsThePanel();
    void positionReport_data();
    void positionReport();
    void labelClicksPrefillTheReport();
    void deleteAsksNothing_data();
    void deleteAsksNothing();
    void deleteFlight_data();
    void deleteFlight();
    void enterAfterDeletingTheOpenFlightReportsNothing();
    void practiceFlight();
    void newFlightStartsClean();

private:
    // Not static because the draw function it hands the form captures this, so the queue and
    // counter below are shared with the running test.
    std::unique_ptr<Form1> MakeForm();
    static void Type(QWidget *box, const QString &text);
    static void PressKey(Qt::Key key);
    static int FlightsInUse(const Form1 &form);
    static void StoreSample(Form1 &form, int slot);

    // Held in an optional so init can build a new folder for each test and cleanup can end its
    // lifetime before the next one.
    std::optional<WorkingFolder> m_folder;
    // Holds the answers the form's message boxes take, in order, and records every box the form
    // asks, with its text, title and buttons.
    ScriptedDialogs m_dialogs;
    // Values the form's draw function returns in order; once the list is empty every further draw
    // gives 0.0.
    QList<double> m_draws;
    // Counts every draw, including any taken after m_draws ran out, so a test can check how many
    // the form used.
    int m_drawsTaken = 0;
};

namespace {

// Local time 11:39:05 at UTC - 5 hours: every stamp reads 1639.
const QString Now = QStringLiteral("1639");

} // namespace

void TestEntryPanel::init()
{
    // A fixed clock and zone make every time stamp in the expected history and log lines equal
    // Now, whatever the real time the test runs at.
    m_folder.emplace([] { return PlainDateTime(QDate(2024, 5, 18), QTime(11, 39, 5)); }, FiveHoursWest);
    // Reset so that answers one test left unused, and boxes it asked, are not seen by the next
    // test.
    m_dialogs = ScriptedDialogs();
    m_draws.clear();
    m_drawsTaken = 0;
}

void TestEntryPanel::cleanup()
{
    // Ends the folder made by init, so no log lines or files are carried into the next test.
    m_folder.reset();
}

// Shown and active, so that focus and the window's key preview work as on screen.
std::unique_ptr<Form1> TestEntryPanel::MakeForm()
{
    // The form gets this lambda as its source of draws: each call counts, then takes the front of
    // m_draws, or 0.0 when none are left.
    const auto draw = [this] {
        ++m_drawsTaken;
        return m_draws.isEmpty() ? 0.0 : m_draws.takeFirst();
    };
    auto form = NewForm(m_dialogs, draw, [] {});
    // A window that did not become active only logs a warning; the test goes on, but checks on
    // focus and key handling may then fail.
    if (!ShowActive(*form))
        qWarning("window not active");
    return form;
}

void TestEntryPanel::Type(QWidget *box, const QString &text)
{
    // Focus goes first so that a later PressKey lands in this box and the form sees the same focus
    // changes as when the controller moves between boxes.
    box->setFocus();
    QTest::keyClicks(box, text);
}

// A key pressed where the focus is, as the controller presses it.
void TestEntryPanel::PressKey(Qt::Key key)
{
    // The key goes to the focused widget rather than a named one, so it passes through the form's
    // key handling from wherever the test left focus. A failed QVERIFY here leaves only this
    // helper, but QtTest still records the failure.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

int TestEntryPanel::FlightsInUse(const Form1 &form)
{
    // Counts the slots whose InUse is true; the tests use it to prove that a refused or dropped
    // entry filled no extra slot.
    return static_cast<int>(std::count_if(form.Flights.begin(), form.Flights.end(),
                                          [](const FlightRecord &flight) { return flight.InUse(); }));
}

// BAW1 over 5030 at 1200, F350 M82, estimating 5040 at 1249, then 5050.
void TestEntryPanel::StoreSample(Form1 &form, int slot)
{
    // The expected values the tests read back for this flight, such as EGLLKJFK, B744, ABCD and
    // the route 5030 5040 5050, come from this sample.
    StartNewFlight(form.Flights, slot);
    SetEstimateExample(form.Flights[slot], QStringLiteral("BAW1"), QStringLiteral("C"), QStringLiteral("watch"));
}

void TestEntryPanel::newClearanceTypedAndEntered_data()
{
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QString>("estimate");
    QTest::addColumn<bool>("inbound");
    QTest::addColumn<QString>("storedMach");
    QTest::addColumn<QString>("storedEstimate");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("row");
    // The NEW line holds the stamp, callsign, first fix @ its time, level and Mach, then EST for
    // the second fix AT its time and NEXT for the third.
    const QString enRoute = Now + " NEW/ BAW123 5030 @ 1200 F350 M82 / EST 5040 AT 1249 /NEXT 5050";
    // The main list row pads the callsign, shows the second fix with its estimate, the level and
    // the Mach in three digits, then a run of flags.
    const QString enRouteRow = QStringLiteral("BAW123    5040   1249  F350  M082  .E...");
    // With the estimate box left blank the form fills in 1249, 49 minutes after passing 5030 at
    // 1200 at Mach 82.
    QTest::newRow("estimate computed") << "82" << "" << false << "82" << "1249" << enRoute << enRouteRow;
    // A true airspeed typed as T470 is stored as Mach 82, so the row and line match the first row.
    QTest::newRow("true airspeed converted") << "T470" << "" << false << "82" << "1249" << enRoute << enRouteRow;
    // A typed estimate is kept as typed instead of being worked out, giving 1300 in both the line
    // and the row.
    QTest::newRow("typed estimate kept")
        << "82" << "1300" << false << "82" << "1300"
        << Now + " NEW/ BAW123 5030 @ 1200 F350 M82 / EST 5040 AT 1300 /NEXT 5050"
        << "BAW123    5040   1300  F350  M082  .E...";
    // The inbound line is shorter, with a bare level and Mach and the word INBOUND; its row shows
    // the first fix and time and an i among the flags.
    QTest::newRow("inbound") << "82" << "" << true << "82" << "1249" << Now + " NEW/ BAW123 5030 @ 1200 350 82 INBOUND"
                             << "BAW123    5030   1200  F350  M082  .Ei..";
}

void TestEntryPanel::newClearanceTypedAndEntered()
{
    QFETCH(QString, mach);
    QFETCH(QString, estimate);
    QFETCH(bool, inbound);
    QFETCH(QString, storedMach);
    QFETCH(QString, storedEstimate);
    QFETCH(QString, line);
    QFETCH(QString, row);
    const auto form = MakeForm();
    // The click, not a direct call, so the test also sees where NEW puts the focus.
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    QCOMPARE(form->EntryMode, QStringLiteral("new"));
    QCOMPARE(QApplication::focusWidget(), form->txtFlightnum);
    // Focus is already in the callsign box, so the keys go straight there; the lower-case text is
    // expected back in upper case.
    QTest::keyClicks(form->txtFlightnum, QStringLiteral("baw123"));
    Type(form->txtWPT1, QStringLiteral("5030"));
    Type(form->txtWPT1Z, QStringLiteral("1200"));
    Type(form->txtFL, QStringLiteral("350"));
    Type(form->txtMach, mach);
    Type(form->txtWPT2, QStringLiteral("5040"));
    Type(form->txtWPT2Z, estimate);
    Type(form->txtWPT3, QStringLiteral("5050"));
    form->chkInbound->setChecked(inbound);
    // Return is pressed while focus is in the last box typed, the way the controller submits the
    // panel.
    PressKey(Qt::Key_Return);

    const FlightRecord &flight = form->Flights[0];
    QCOMPARE(flight.Callsign, QStringLiteral("BAW123"));
    QCOMPARE(flight.Mach, storedMach);
    // The Mach box is rewritten with the stored value, so a typed T470 reads 82 after the submit.
    QCOMPARE(form->txtMach->text(), storedMach);
    QCOMPARE(flight.Wpt2Z, storedEstimate);
    // No direction option was set in this test, yet E is expected to be stored.
    QCOMPARE(flight.Direction, QStringLiteral("E"));
    QCOMPARE(FlightsInUse(*form), 1);
    QCOMPARE(form->EntryMode, QString());
    // The sequence label shows the slot the flight went into, here the first slot, 0.
    QCOMPARE(form->lblSequence->text(), QStringLiteral("0"));
    QCOMPARE(form->lblFrame1->text(), QStringLiteral("BAW123"));
    // The same line is expected both as the selected history item and as the last line of the log
    // file.
    QCOMPARE(form->listHistory->currentItem()->text(), line);
    QCOMPARE(LogLines().last(), line);

    // After the submit the entry panel hides and the main list shows, headed by the new flight's
    // row.
    QVERIFY(form->Frame1->isHidden());
    QVERIFY(!form->Frame2->isHidden());
    QVERIFY(!form->List1->isHidden());
    QCOMPARE(ListLines(form->List1).mid(0, 3), QStringList({ListHeaderLine, row, LevelSeparatorLine}));
}

// Each box, the check box and the options land in their own field.
void TestEntryPanel::everyBoxReachesItsField()
{
    const auto form = MakeForm();
    // Called directly, as no focus check is needed here.
    form->cmdNew_Click();
    // setText fills the boxes without key events, so only the copying into the record on submit is
    // tested.
    const QList<std::pair<QLineEdit *, QString>> boxes{
        {form->txtFlightnum, "dlh4"}, {form->txtWPT1, "moatt"},   {form->txtWPT1Z, "0905"}, {form->txtFL, "370"},
        {form->txtMach, "84"},        {form->txtWPT2, "6050"},    {form->txtWPT2Z, "1010"}, {form->txtWPT3, "loach"},
        {form->txtOrigDest, "eddfkbos"}, {form->txtEQPT, "a346"}, {form->txtSELCAL, "efgh"}, {form->txtTrack, "a"}};
    for (const auto &[box, text] : boxes)
        box->setText(text);
    form->txtFplan->setPlainText(QStringLiteral("moatt 6050"));
    form->txtNotes->setPlainText(QStringLiteral("Ask level"));
    form->chkInbound->setChecked(true);
    form->opt1West->setChecked(true);
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);

    const FlightRecord &f = form->Flights[0];
    const QStringList stored{f.Callsign, f.Wpt1, f.Wpt1Z,    f.FL,     f.Mach,  f.Wpt2,  f.Wpt2Z,
                             f.Wpt3,     f.OrigDest, f.Eqpt, f.Selcal, f.Track, f.Fplan, f.Notes};
    // Most fields are stored in upper case, but the third fix and the notes keep the case they
    // were typed in.
    QCOMPARE(stored, QStringList({"DLH4", "MOATT", "0905", "370", "84", "6050", "1010", "loach", "EDDFKBOS", "A346",
                                  "EFGH", "A", "MOATT 6050", "Ask level"}));
    // The inbound check box is stored as the number 1.
    QCOMPARE(f.Inbound, int16_t(1));
    // The west option gives the direction W.
    QCOMPARE(f.Direction, QStringLiteral("W"));
}

void TestEntryPanel::refusedCallsign_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // An empty callsign is refused with a message box.
    QTest::newRow("empty") << "" << "nothing to do - no flight number";
    // The typed lower-case callsign clashes with the stored BAW1, so the duplicate check is made
    // after upper-casing.
    QTest::newRow("duplicate, typed in lower case") << "baw1" << "UNABLE DUPLICATE ENTRY: BAW1";
}

void TestEntryPanel::refusedCallsign()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const auto form = MakeForm();
    // Puts BAW1 in slot 4, so the duplicate row has a flight to clash with and the empty row must
    // leave it alone.
    StoreSample(*form, 4);
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    QTest::keyClicks(form->txtFlightnum, typed);
    Type(form->txtWPT1, QStringLiteral("5030"));
    // One OK answer is queued for the single box the refusal shows.
    m_dialogs.Answers = {MsgAnswer::Ok};
    PressKey(Qt::Key_Return);

    // After the refusal the panel stays open in new mode with every typed text as it was, and only
    // the sample flight is in use.
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes[0].Text, message);
    QCOMPARE(m_dialogs.AskedBoxes[0].Title, QStringLiteral("ROZOZ"));
    QVERIFY(m_dialogs.AskedBoxes[0].Buttons == MsgButtons::Ok);
    QCOMPARE(FlightsInUse(*form), 1);
    QCOMPARE(form->EntryMode, QStringLiteral("new"));
    QVERIFY(!form->Frame1->isHidden());
    QCOMPARE(form->txtFlightnum->text(), typed);
    QCOMPARE(form->txtWPT1->text(), QStringLiteral("5030"));
}

// With every slot taken the controller is told, and the clearance waits in the panel.
void TestEntryPanel::fullTableKeepsTheEntry()
{
    const auto form = MakeForm();
    // A callsign alone makes a slot count as taken, so every usable slot is filled without
    // building whole records.
    for (int slot = 0; slot < UsableSlots; ++slot)
        form->Flights[slot].Callsign = QStringLiteral("F%1").arg(slot);
    // A marker value, to show that NEW with no free slot leaves the sequence label untouched.
    form->lblSequence->setText(QStringLiteral("17"));
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    QCOMPARE(form->lblSequence->text(), QStringLiteral("17"));
    QTest::keyClicks(form->txtFlightnum, QStringLiteral("UAL9"));
    // Taken before the submit, to show that the refused entry adds no history line.
    const int historyLines = form->listHistory->count();
    m_dialogs.Answers = {MsgAnswer::Ok};
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);

    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    // The refusal is a message box; the panel stays in new mode with the callsign typed, and
    // nothing is stored.
    QCOMPARE(m_dialogs.AskedBoxes[0].Text, QStringLiteral("UNABLE FLIGHT TABLE FULL: 1000 FLIGHTS"));
    QCOMPARE(m_dialogs.AskedBoxes[0].Title, QStringLiteral("ROZOZ"));
    QCOMPARE(form->EntryMode, QStringLiteral("new"));
    QVERIFY(!form->Frame1->isHidden());
    QCOMPARE(form->txtFlightnum->text(), QStringLiteral("UAL9"));
    QCOMPARE(form->listHistory->count(), historyLines);
    QCOMPARE(FindFirstSlot(form->Flights, QStringLiteral("UAL9")), -1);

    // Freeing one slot and pressing ENTER again stores the waiting clearance there, and the
    // sequence label moves to slot 500.
    form->ClearFlightSlot(500);
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);
    QCOMPARE(form->Flights[500].Callsign, QStringLiteral("UAL9"));
    QCOMPARE(form->lblSequence->text(), QStringLiteral("500"));
    QCOMPARE(form->EntryMode, QString());
}

void TestEntryPanel::escFromAnyControlShowsTheMainList_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("mode");
    // The control column holds object names that findChild looks up below; the mode column is
    // forced onto EntryMode after NEW.
    QTest::newRow("from a box, new") << "txtWPT1" << "new";
    QTest::newRow("from the scratchpad, new") << "txt_scratchpad" << "new";
    QTest::newRow("from the time list, edit") << "ListbyTime" << "edit";
    QTest::newRow("from a button, no mode") << "cmdMap" << "";
}

void TestEntryPanel::escFromAnyControlShowsTheMainList()
{
    QFETCH(QString, control);
    QFETCH(QString, mode);
    const auto form = MakeForm();
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    QTest::keyClicks(form->txtFlightnum, QStringLiteral("BAW9"));
    // Overridden after NEW so that Esc is tried in edit mode and with no mode as well.
    form->EntryMode = mode;
    // A marker line, and a view with the main list hidden and the other views shown, so Esc must
    // switch the views back without rebuilding the list.
    form->List1->addItem(QStringLiteral("kept"));
    form->List1->hide();
    form->List1Alpha->show();
    form->picPlot->show();
    // Looked up by object name, so a renamed control makes this QVERIFY fail instead of crashing.
    auto *target = form->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    PressKey(Qt::Key_Escape);

    QVERIFY(form->Frame1->isHidden());
    QVERIFY(!form->Frame2->isHidden());
    QVERIFY(!form->List1->isHidden());
    QVERIFY(form->List1Alpha->isHidden());
    QVERIFY(form->listTransfers->isHidden());
    QVERIFY(form->picPlot->isHidden());
    QCOMPARE(ListLines(form->List1), QStringList{"kept"}); // shown, not rebuilt
    QCOMPARE(form->EntryMode, QString()); // the entry ends
    // The typed BAW9 is not stored by Esc.
    QCOMPARE(FlightsInUse(*form), 0);
}

// Enter in the scratchpad both writes its line break and submits the panel.
void TestEntryPanel::enterInScratchpadKeepsLineBreakAndSubmits()
{
    const auto form = MakeForm();
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    QTest::keyClicks(form->txtFlightnum, QStringLiteral("BAW9"));
    form->txt_scratchpad->setPlainText(QStringLiteral("note"));
    // The cursor is put at the end so the line break lands after note.
    form->txt_scratchpad->moveCursor(QTextCursor::End);
    form->txt_scratchpad->setFocus();
    PressKey(Qt::Key_Return);

    // The scratchpad keeps its line break and the flight is still stored, so one Return does both.
    QCOMPARE(form->txt_scratchpad->toPlainText(), QStringLiteral("note\n"));
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("BAW9"));
    QCOMPARE(form->EntryMode, QString());
}

void TestEntryPanel::enterAfterDroppingTheEntryStoresNothing_data()
{
    QTest::addColumn<bool>("opened"); // a stored flight opened, else a new clearance
    QTest::addColumn<bool>("cancelButton"); // CANCEL, else Esc
    // Object name of the widget that has the focus when Enter is pressed after the entry is
    // dropped.
    QTest::addColumn<QString>("enterIn");
    QTest::newRow("new, Esc, Enter in a box") << false << false << "txtWPT1";
    QTest::newRow("new, Esc, Enter in the scratchpad") << false << false << "txt_scratchpad";
    QTest::newRow("new, CANCEL, Enter in the main list") << false << true << "List1";
    QTest::newRow("open, Esc, Enter in the main list") << true << false << "List1";
    QTest::newRow("open, CANCEL, Enter in the scratchpad") << true << true << "txt_scratchpad";
}

// The half-typed entry the controller dropped is not stored by a later Enter.
void TestEntryPanel::enterAfterDroppingTheEntryStoresNothing()
{
    QFETCH(bool, opened);
    QFETCH(bool, cancelButton);
    QFETCH(QString, enterIn);
    const auto form = MakeForm();
    StoreSample(*form, 2);
    // A copy of the whole record, to prove below that no field changed.
    const FlightRecord before = form->Flights[2];
    if (opened) {
        // In the opened case the typed boxes sit over the stored BAW1, so a wrongly handled Enter
        // would send a position report for it.
        OpenCallsign(*form, QStringLiteral("BAW1"));
    } else {
        QTest::mouseClick(form->cmdNew, Qt::LeftButton);
        QTest::keyClicks(form->txtFlightnum, QStringLiteral("esc1"));
    }
    Type(form->txtWPT1, QStringLiteral("5030"));
    Type(form->txtFL, QStringLiteral("370"));
    if (cancelButton)
        QTest::mouseClick(form->cmdCancelNewFlightPlan, Qt::LeftButton);
    else
        PressKey(Qt::Key_Escape);
    // Counted after the drop, so only what the later Enter does is measured.
    const int historyLines = form->listHistory->count();
    const QStringList logBefore = LogLines();

    auto *target = form->findChild<QWidget *>(enterIn);
    QVERIFY(target);
    target->setFocus();
    PressKey(Qt::Key_Return);

    QCOMPARE(form->EntryMode, QString());
    QCOMPARE(FlightsInUse(*form), 1);
    // RecordFields compares every field, so any change to the stored flight fails here.
    QCOMPARE(RecordFields(form->Flights[2]), RecordFields(before));
    QCOMPARE(form->listHistory->count(), historyLines);
    QCOMPARE(LogLines(), logBefore);
    QVERIFY(form->Frame1->isHidden());
    // No box at all is expected, so Enter with no entry open does not show the no-flight-number
    // message.
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());
}

// Markup typed into a callsign is shown as typed, in the labels and the question.
void TestEntryPanel::markupIsShownAsTyped()
{
    const auto form = MakeForm();
    // Text that a rich-text label would render as bold.
    const QString markup = QStringLiteral("<b>ab</b>");
    form->cmdNew_Click();
    form->txtFlightnum->setText(markup);
    form->txtWPT1->setText(markup);
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);
    // The tags are upper-cased along with the letters, as for any other callsign.
    const QString stored = QStringLiteral("<B>AB</B>");
    QCOMPARE(form->Flights[0].Callsign, stored);
    OpenCallsign(*form, stored);

    QCOMPARE(form->lblFrame1->text(), stored);
    // The first fix shows in its label as <B>AB, the tag still visible as text.
    QCOMPARE(form->lblWPT1->text(), QStringLiteral("<B>AB"));
    // Every label in the panel is expected to be plain text, so markup shows as the characters
    // typed; the data tags are checked at the first, second and last usable slot.
    for (const QLabel *label : form->Frame1->findChildren<QLabel *>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    for (int i : {0, 1, UsableSlots - 1})
        QVERIFY(form->DataTag(i)->textFormat() == Qt::PlainText);

    // Cancel is queued so nothing is deleted; only the question text, with its tags, is checked.
    m_dialogs.Answers = {MsgAnswer::Cancel};
    QTest::mouseClick(form->cmdViewDelete, Qt::LeftButton);
    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes[0].Text, QStringLiteral("Delete <B>AB</B>?"));
}

// The route and notes keep a no-break space as typed; a line break is held as
// the blank a save writes for it.
void TestEntryPanel::routeAndNotesKeepNoBreakSpace()
{
    const auto form = MakeForm();
    form->cmdNew_Click();
    form->txtFlightnum->setText(QStringLiteral("BAW9"));
    // Typed key by key into the route box, so the no-break space passes through the key handling.
    Type(form->txtFplan, QStringLiteral("5030\u00a05040"));
    // The notes get a no-break space and a line break; the break comes back as a plain space and
    // the no-break space is kept.
    form->txtNotes->setPlainText(QStringLiteral("low\u00a0fuel\ncall"));
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);

    QCOMPARE(form->Flights[0].Fplan, QStringLiteral("5030\u00a05040"));
    QCOMPARE(form->Flights[0].Notes, QStringLiteral("low\u00a0fuel call"));
}

void TestEntryPanel::openShowsTheHighestSlot_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("west");
    QTest::addColumn<bool>("east");
    // The default label colours: the system button face behind black text.
    const QColor face = SystemColor(COLOR_BTNFACE);
    const QColor black(0, 0, 0);
    // An own flight heading west has no caption and sets only the west option.
    QTest::newRow("own flight, west") << int(HandoffNone) << "W" << "" << face << black << true << false;
    // A pending handoff shows ACCEPT and the peer, white on red, with the east option set.
    QTest::newRow("pending, east") << int(HandoffPending) << "E" << "ACCEPT CZQX" << QColor(255, 0, 0)
                                   << QColor(255, 255, 255) << false << true;
    // An empty direction sets neither option.
    QTest::newRow("received, no direction") << int(HandoffReceived) << "" << "" << face << black << false << false;
    // A direction other than W or E also sets neither option; a sent handoff shows its caption in
    // the default colours.
    QTest::newRow("sent, odd direction") << int(HandoffSent) << "N" << "Handoff Sent: CZQX" << face << black << false
                                         << false;
}

void TestEntryPanel::openShowsTheHighestSlot()
{
    QFETCH(int, state);
    QFETCH(QString, direction);
    QFETCH(QString, caption);
    QFETCH(QColor, back);
    QFETCH(QColor, text);
    QFETCH(bool, west);
    QFETCH(bool, east);
    const auto form = MakeForm();
    // BAW1 is stored twice; opening it is expected to pick slot 7, the higher one.
    StoreSample(*form, 3);
    StoreSample(*form, 7);
    FlightRecord &flight = form->Flights[7];
    // Slot 7 gets a first fix of 5040, unlike slot 3, so the labels show which slot was read.
    flight.Wpt1 = QStringLiteral("5040");
    flight.Inbound = 1;
    flight.Direction = direction;
    flight.HandoffState = static_cast<int16_t>(state);
    flight.HandoffPeer = QStringLiteral("CZQX");
    // What the previous flight left: a red handoff label and typed boxes.
    SetBackColor(form->lblHandoffData, QColor(255, 0, 0));
    SetForeColor(form->lblHandoffData, QColor(255, 255, 255));
    for (QLineEdit *box : {form->txtWPT1, form->txtWPT2Z, form->txtMach})
        box->setText(QStringLiteral("old"));
    SetOptionValue(form->opt1East, true);
    OpenCallsign(*form, QStringLiteral("BAW1"));

    QCOMPARE(form->EntryMode, QStringLiteral("edit"));
    QCOMPARE(form->CurIndex, int16_t(7));
    QCOMPARE(form->lblSequence->text(), QStringLiteral("7"));
    QCOMPARE(form->lblFrame1->text(), QStringLiteral("BAW1"));
    QCOMPARE(form->txtFlightnum->text(), QStringLiteral("BAW1"));
    // In edit mode the callsign is shown but cannot be changed.
    QVERIFY(!form->txtFlightnum->isEnabled());
    QVERIFY(!form->Frame1->isHidden());
    QVERIFY(form->Frame2->isHidden());
    QVERIFY(form->picPlot->isHidden());
    // The seven report boxes open empty; the stored values go to the labels beside them instead.
    for (QLineEdit *box : {form->txtWPT1, form->txtWPT1Z, form->txtFL, form->txtMach, form->txtWPT2, form->txtWPT2Z,
                           form->txtWPT3})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    const QStringList labels{form->lblWPT1->text(), form->lblWPT1Z->text(), form->lblFL->text(),
                             form->lblMach->text(), form->lblWPT2->text(),  form->lblWPT2Z->text(),
                             form->lblWPT3->text()};
    QCOMPARE(labels, QStringList({"5040", "1200", "350", "82", "5040", "1249", "5050"}));
    // These boxes are filled from the record on every open.
    const QStringList always{form->txtOrigDest->text(), form->txtTrack->text(), form->txtSELCAL->text(),
                             form->txtFplan->toPlainText(), form->txtNotes->toPlainText(), form->txtEQPT->text()};
    QCOMPARE(always, QStringList({"EGLLKJFK", "C", "ABCD", "5030 5040 5050", "watch", "B744"}));
    QVERIFY(form->chkInbound->isChecked());
    QCOMPARE(form->opt1West->isChecked(), west);
    QCOMPARE(form->opt1East->isChecked(), east);
    QCOMPARE(form->lblHandoffData->text(), caption);
    QCOMPARE(BackColor(form->lblHandoffData), back);
    QCOMPARE(form->lblHandoffData->palette().color(QPalette::WindowText), text);
    // Focus starts on the first fix, ready for a position report.
    QCOMPARE(QApplication::focusWidget(), form->txtWPT1);
    QVERIFY(!form->cmdPositionReport->isHidden());
    // The report button is expected at the centre of the ENTER button, so it covers it while a
    // flight is open.
    QCOMPARE(form->Frame1->childAt(form->cmdNewFlightPlan->geometry().center()), form->cmdPositionReport);
    // The snapshot is taken at open time and must match the record's handoff state then.
    QCOMPARE(form->HandoffSnapshot, HandoffRecord(flight));
}

// An unknown callsign, and the empty first word of a list's blank line, open nothing.
void TestEntryPanel::openNothing_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::newRow("empty") << "";
    QTest::newRow("unknown") << "KLM5";
    // Lookup is by exact case, so baw1 does not find BAW1.
    QTest::newRow("other case") << "baw1";
}

void TestEntryPanel::openNothing()
{
    QFETCH(QString, callsign);
    const auto form = MakeForm();
    StoreSample(*form, 2);
    // A pending handoff gives the label a caption, so any reset by the later open would show.
    form->Flights[2].HandoffState = HandoffPending;
    OpenCallsign(*form, QStringLiteral("BAW1"));
    const QString snapshot = form->HandoffSnapshot;
    // The mode is cleared and a box given text, to detect whether the failed open touches the
    // panel.
    form->EntryMode.clear();
    form->txtWPT1->setText(QStringLiteral("5060"));
    OpenCallsign(*form, callsign);

    // The mode reads edit again, while the slot, labels, typed box and snapshot keep what the
    // first open left.
    QCOMPARE(form->EntryMode, QStringLiteral("edit"));
    QCOMPARE(form->CurIndex, int16_t(2));
    QCOMPARE(form->lblSequence->text(), QStringLiteral("2"));
    QCOMPARE(form->lblFrame1->text(), QStringLiteral("BAW1"));
    QCOMPARE(form->txtWPT1->text(), QStringLiteral("5060"));
    // No peer was set, so the caption is ACCEPT followed only by a space.
    QCOMPARE(form->lblHandoffData->text(), QStringLiteral("ACCEPT "));
    QCOMPARE(form->HandoffSnapshot, snapshot);
}

// NEW after an open gives back the new-clearance panel on the first free slot.
void TestEntryPanel::newAfterOpenResetsThePanel()
{
    const auto form = MakeForm();
    StoreSample(*form, 0);
    form->Flights[0].HandoffState = HandoffSent;
    form->Flights[0].Inbound = 1;
    // Stray notes in the free slot that NEW will pick; they are expected to be wiped.
    form->Flights[1].Notes = QStringLiteral("left in a free slot");
    OpenCallsign(*form, QStringLiteral("BAW1"));
    // Typed text left from the open, expected to be cleared by NEW.
    form->txtWPT1->setText(QStringLiteral("5040"));
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);

    QCOMPARE(form->EntryMode, QStringLiteral("new"));
    QCOMPARE(form->lblSequence->text(), QStringLiteral("1"));
    QVERIFY(form->Flights[1].Notes.isEmpty());
    // NEW gives the frame its new-clearance caption, enables the callsign box and hides the report
    // button.
    QCOMPARE(form->lblFrame1->text(), QStringLiteral(" NEW / OCEANIC "));
    QVERIFY(form->txtFlightnum->isEnabled());
    QVERIFY(form->cmdPositionReport->isHidden());
    QCOMPARE(QApplication::focusWidget(), form->txtFlightnum);
    for (QLineEdit *box : form->Frame1->findChildren<QLineEdit *>())
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QVERIFY(form->txtFplan->toPlainText().isEmpty());
    QVERIFY(form->txtNotes->toPlainText().isEmpty());
    QVERIFY(!form->chkInbound->isChecked());
    QVERIFY(!form->opt1West->isChecked());
    QVERIFY(!form->opt1East->isChecked());
    // Each reference label goes back to a caret.
    for (const QLabel *label : std::initializer_list<const QLabel *>{
             form->lblWPT1, form->lblWPT1Z, form->lblFL, form->lblMach, form->lblWPT2, form->lblWPT2Z, form->lblWPT3})
        QCOMPARE(label->text(), QStringLiteral("^"));
    QCOMPARE(form->lblHandoffData->text(), QStringLiteral("Handoff Sent: ")); // NEW leaves it
}

void TestEntryPanel::positionReport_data()
{
    QTest::addColumn<QStringList>("typed"); // WPT1, WPT1Z, FL, Mach, WPT2, WPT2Z, WPT3
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("line");
    const QString head = Now + " OPR/ BAW1 ";
    // Seven empty boxes: each report field falls back to the stored value.
    QTest::newRow("untouched panel") << QStringList(7) << "watch"
                                     << head + "5030 AT 1200 F350 M82 / EST 5040 AT 1249 /NEXT 5050";
    // A slash in the estimate box clears it, so a new estimate is worked out: 5040 at 1249 to 5050
    // at Mach 82 gives 1338, 49 minutes later.
    QTest::newRow("over the next point, fresh estimate")
        << QStringList({"5040", "1249", "", "", "5050", "/", "5060"}) << "watch"
        << head + "5040 AT 1249 F350 M82 / EST 5050 AT 1338 /NEXT 5060";
    // Blanks around the level and Mach are dropped, the level typed as 3701 reads F370, the stored
    // estimate stays and a slash empties NEXT.
    QTest::newRow("blanks trimmed, slash empties, estimate kept")
        << QStringList({"", "", " 3701 ", " 80 ", "", "", "/"}) << ""
        << head + "5030 AT 1200 F370 M80 / EST 5040 AT 1249 /NEXT ";
    // A slash empties the Mach and the estimate, and with no Mach no new estimate is worked out,
    // leaving AT blank.
    QTest::newRow("no Mach, no estimate") << QStringList({"", "", "", "/", "", "/", ""}) << "watch"
                                          << head + "5030 AT 1200 F350 M / EST 5040 AT  /NEXT 5050";
}

void TestEntryPanel::positionReport()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, notes);
    QFETCH(QString, line);
    const auto form = MakeForm();
    StoreSample(*form, 5);
    OpenCallsign(*form, QStringLiteral("BAW1"));
    // The report must not change the handoff snapshot taken at open.
    const QString snapshot = form->HandoffSnapshot;
    const QList<QLineEdit *> boxes{form->txtWPT1, form->txtWPT1Z, form->txtFL,  form->txtMach,
                                   form->txtWPT2, form->txtWPT2Z, form->txtWPT3};
    for (int i = 0; i < boxes.size(); ++i)
        Type(boxes[i], typed[i]);
    form->txtNotes->setPlainText(notes);
    // Lower-case SELCAL typed here is expected to be stored in upper case.
    form->txtSELCAL->setText(QStringLiteral("ab-cd"));
    // In edit mode the callsign box is ignored, so the flight stays BAW1.
    form->txtFlightnum->setText(QStringLiteral("IGNORED"));
    // Unsetting the west option leaves the stored direction W.
    SetOptionValue(form->opt1West, false);
    PressKey(Qt::Key_Return);

    const FlightRecord &flight = form->Flights[5];
    // The line rebuilt from the stored record matches the one shown, so the record holds every
    // reported value.
    QCOMPARE(PositionReportLine(flight, Now), line);
    QCOMPARE(form->listHistory->currentItem()->text(), line);
    QCOMPARE(LogLines().last(), line);
    QCOMPARE(flight.Notes, notes);
    QCOMPARE(flight.Selcal, QStringLiteral("AB-CD"));
    QCOMPARE(flight.OrigDest, QStringLiteral("EGLLKJFK"));
    QCOMPARE(flight.Callsign, QStringLiteral("BAW1"));
    QCOMPARE(flight.Direction, QStringLiteral("W"));
    QCOMPARE(form->EntryMode, QString());
    QCOMPARE(form->CurIndex, int16_t(5));
    QCOMPARE(form->HandoffSnapshot, snapshot);
    QVERIFY(form->Frame1->isHidden());
    QVERIFY(!form->List1->isHidden());
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());
}

void TestEntryPanel::labelClicksPrefillTheReport()
{
    const auto form = MakeForm();
    StoreSample(*form, 0);
    OpenCallsign(*form, QStringLiteral("BAW1"));
    // An estimate typed before the label clicks, expected to be kept by them.
    form->txtWPT2Z->setText(QStringLiteral("1330"));
    // Clicking a label copies the stored value into its box.
    QTest::mouseClick(form->lblWPT1, Qt::LeftButton);
    QCOMPARE(form->txtWPT1->text(), QStringLiteral("5030"));
    // Clicking the first time label moves the report on one fix: the second fix becomes the first
    // and the third the second, focus goes to the time box, the typed estimate stays and the third
    // fix box stays empty.
    QTest::mouseClick(form->lblWPT1Z, Qt::LeftButton);
    QCOMPARE(form->txtWPT1->text(), QStringLiteral("5040"));
    QCOMPARE(form->txtWPT2->text(), QStringLiteral("5050"));
    QCOMPARE(QApplication::focusWidget(), form->txtWPT1Z);
    QCOMPARE(form->txtWPT2Z->text(), QStringLiteral("1330"));
    QVERIFY(form->txtWPT3->text().isEmpty());

    // The report then uses the empty third box's stored value, so NEXT repeats 5050.
    QTest::keyClicks(form->txtWPT1Z, QStringLiteral("1249"));
    QTest::mouseClick(form->cmdPositionReport, Qt::LeftButton);
    QCOMPARE(form->listHistory->currentItem()->text(),
             Now + " OPR/ BAW1 5040 AT 1249 F350 M82 / EST 5050 AT 1330 /NEXT 5050");
}

void TestEntryPanel::deleteAsksNothing_data()
{
    QTest::addColumn<QString>("line"); // selected; none when empty
    QTest::newRow("no line selected") << QString();
    QTest::newRow("the blank line selected") << ListBlankLine;
    QTest::newRow("the header line selected") << ListHeaderLine;
}

// A line that shows no flight deletes none.
void TestEntryPanel::deleteAsksNothing()
{
    QFETCH(QString, line);
    const auto form = MakeForm();
    StoreSample(*form, 0);
    // Builds the main list so there are lines to select.
    form->cmdList_Click();
    if (!line.isEmpty())
        form->List1->setCurrentRow(static_cast<int>(ListLines(form->List1).indexOf(line)));
    // Confirms the selection is as set up before DEL is clicked.
    QCOMPARE(form->List1->selectedItems().size(), line.isEmpty() ? 0 : 1);
    const int historyLines = form->listHistory->count();
    QTest::mouseClick(form->cmdDelete, Qt::LeftButton);
    QVERIFY(m_dialogs.AskedBoxes.isEmpty());
    QCOMPARE(FlightsInUse(*form), 1);
    QCOMPARE(form->listHistory->count(), historyLines);
}

void TestEntryPanel::deleteFlight_data()
{
    QTest::addColumn<bool>("fromPanel"); // DELETE with the callsign typed, else DEL on the main list's row
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<MsgAnswer>("answer");
    // The slot expected to be emptied, or -1 when none is.
    QTest::addColumn<int>("deleted");
    QTest::newRow("DEL, OK") << false << "BAW1" << MsgAnswer::Ok << 2;
    QTest::newRow("DEL, Cancel") << false << "BAW1" << MsgAnswer::Cancel << -1;
    QTest::newRow("DELETE, OK") << true << "BAW1" << MsgAnswer::Ok << 2;
    // The question is still asked with the typed lower-case callsign, but OK deletes nothing,
    // because the lookup is by exact case.
    QTest::newRow("DELETE, lower case, OK") << true << "baw1" << MsgAnswer::Ok << -1;
}

void TestEntryPanel::deleteFlight()
{
    QFETCH(bool, fromPanel);
    QFETCH(QString, callsign);
    QFETCH(MsgAnswer, answer);
    QFETCH(int, deleted);
    const auto form = MakeForm();
    // Two BAW1 records; the delete is expected to empty slot 2 and keep slot 6.
    StoreSample(*form, 2);
    StoreSample(*form, 6);
    form->cmdList_Click();
    if (fromPanel) {
        QTest::mouseClick(form->cmdNew, Qt::LeftButton);
        QTest::keyClicks(form->txtFlightnum, callsign);
    } else {
        // Selects the first list row that starts with the callsign and a space.
        form->List1->setCurrentRow(ListLines(form->List1).indexOf(QRegularExpression("^" + callsign + " .*")));
    }
    // Recorded so the check below can show the delete leaves the entry mode as it was.
    const QString mode = form->EntryMode;
    const int historyLines = form->listHistory->count();
    m_dialogs.Answers = {answer};
    QTest::mouseClick(fromPanel ? form->cmdViewDelete : form->cmdDelete, Qt::LeftButton);

    QCOMPARE(m_dialogs.AskedBoxes.size(), 1);
    QCOMPARE(m_dialogs.AskedBoxes[0].Text, "Delete " + callsign + "?");
    QCOMPARE(m_dialogs.AskedBoxes[0].Title, QStringLiteral("DELETE"));
    QVERIFY(m_dialogs.AskedBoxes[0].Buttons == MsgButtons::OkCancel);
    QCOMPARE(form->Flights[6].Callsign, QStringLiteral("BAW1"));
    QCOMPARE(form->EntryMode, mode);
    if (deleted < 0) {
        QCOMPARE(form->Flights[2].Callsign, QStringLiteral("BAW1"));
        QCOMPARE(form->listHistory->count(), historyLines);
        QVERIFY(!LogLines().last().contains(" DEL/ "));
        return;
    }
    QVERIFY(!form->Flights[deleted].InUse());
    // A deleted slot is also given an unknown position.
    QCOMPARE(form->Flights[deleted].Lat, PositionUnknown);
    const QString line = Now + " DEL/ BAW1";
    QCOMPARE(form->listHistory->currentItem()->text(), line);
    QCOMPARE(LogLines().last(), line);
    QVERIFY(form->Frame1->isHidden());
    // The remaining BAW1 still has exactly one row in the rebuilt main list.
    QCOMPARE(ListLines(form->List1).count(FllRow(form->Flights[6], FlagsStyle::MainPart1)), 1);
}

// Draws chosen for BAW123 on track V from its first fix at Mach 85, FL350.
void TestEntryPanel::enterAfterDeletingTheOpenFlightReportsNothing()
{
    const auto form = MakeForm();
    StoreSample(*form, 2);
    OpenCallsign(*form, QStringLiteral("BAW1"));
    m_dialogs.Answers = {MsgAnswer::Ok};
    // The open flight is deleted with OK, which ends the entry.
    QTest::mouseClick(form->cmdViewDelete, Qt::LeftButton);
    QCOMPARE(form->EntryMode, QString());
    const int historyLines = form->listHistory->count();

    // Enter after the delete must not send a position report for the emptied slot.
    form->List1->setFocus();
    PressKey(Qt::Key_Return);

    QCOMPARE(form->EntryMode, QString());
    QCOMPARE(form->listHistory->count(), historyLines);
    QVERIFY(form->Flights[2].Wpt1.isEmpty());
    QVERIFY(!LogLines().last().contains(QStringLiteral(" OPR/ ")));
}

void TestEntryPanel::practiceFlight()
{
    const auto form = MakeForm();
    // Six draws queued; the practice flight is expected to take all of them.
    m_draws = {0.70, 0.1231, 0.55, 0.1, 0.85, 0.55};
    // Shown so the test can check that the practice flight hides the plot.
    form->picPlot->show();
    QTest::mouseClick(form->Command4, Qt::LeftButton);

    QCOMPARE(m_drawsTaken, 6);
    QCOMPARE(form->EntryMode, QStringLiteral("new"));
    QVERIFY(!form->Frame1->isHidden());
    QVERIFY(form->picPlot->isHidden());
    const QStringList filled{form->txtFlightnum->text(), form->txtWPT1->text(), form->txtWPT1Z->text(),
                             form->txtFL->text(),        form->txtMach->text(), form->txtWPT2->text(),
                             form->txtWPT2Z->text(),     form->txtWPT3->text(), form->txtTrack->text()};
    // The first fix time is the current time, 1639, and the estimate 1727 is 48 minutes later.
    QCOMPARE(filled, QStringList({"BAW123", "5150", "1639", "350", "85", "5340", "1727", "5530", "V"}));
    QCOMPARE(form->txtFplan->toPlainText(), QStringLiteral("CYMON DENDU 5150 5340 5530 5520 RESNO NETKI"));
    QVERIFY(form->opt1East->isChecked());
    QVERIFY(!form->opt1West->isChecked());
    // No origin and destination are filled, and nothing is stored until ENTER.
    QVERIFY(form->txtOrigDest->text().isEmpty());
    QCOMPARE(FlightsInUse(*form), 0);

    // Submitting the practice panel stores it like any new clearance.
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);
    QCOMPARE(form->Flights[0].Wpt2Z, QStringLiteral("1727"));
    QCOMPARE(form->Flights[0].Direction, QStringLiteral("E"));
    QCOMPARE(form->listHistory->currentItem()->text(),
             Now + " NEW/ BAW123 5150 @ 1639 F350 M85 / EST 5340 AT 1727 /NEXT 5530");
}

// A free slot left with a transfer state and peer gives none of them to the flight NEW stores there.
void TestEntryPanel::newFlightStartsClean()
{
    const auto form = MakeForm();
    // Slot 0 has no callsign, so it is free, but holds a stale handoff state, peer and route.
    form->Flights[0].HandoffState = HandoffSent;
    form->Flights[0].HandoffPeer = QStringLiteral("SHANWICK");
    form->Flights[0].Fplan = QStringLiteral("LEFT BEHIND");
    QTest::mouseClick(form->cmdNew, Qt::LeftButton);
    form->txtFlightnum->setText(QStringLiteral("KLM8"));
    form->txtFL->setText(QStringLiteral("350"));
    QTest::mouseClick(form->cmdNewFlightPlan, Qt::LeftButton);
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("KLM8"));
    QCOMPARE(form->Flights[0].HandoffState, HandoffNone);
    QVERIFY(form->Flights[0].HandoffPeer.isEmpty());
    // The new flight is given a nonzero serial.
    QVERIFY(form->Flights[0].Serial != 0);
    QVERIFY(ListLines(form->List1).join('\n').contains(QStringLiteral("KLM8")));
}

// QTEST_MAIN supplies main, which makes the application object the widgets need and runs every
// private slot; the moc include after it is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(TestEntryPanel)
#include "test_entry_panel.moc"
