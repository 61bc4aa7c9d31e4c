/*
 * Tests the window's list views: which list each view button shows, how each list's lines are
 * built, filtered and ordered, which tick seconds rebuild them, and how choosing a line opens or
 * deletes the flight that line shows. Each test gets a fresh Form1 from MakeForm, fills flight
 * slots through StoreFlight with records made by EnRoute, Inbound and InTransfer, runs a build
 * procedure, then compares the lines or drives mouse events on them. The ListView table ties each
 * list's object name to its build and choose procedures, so data-driven tests run the same checks
 * over all five lists.
 */
#include "form1.h"
#include "form1_test_support.h"
#include "sample_flights.h"
#include "list_rows.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "scripted_dialogs.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

class TestListViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewsAreExclusive_data();
    void viewsAreExclusive();
    void alphabeticalList_data();
    void alphabeticalList();
    void timeListHighlightsDueLines();
    void inboundListReplacesBanner();
    void tickRebuildsAtTheirSeconds_data();
    void tickRebuildsAtTheirSeconds();
    void transfersView_data();
    void transfersView();
    void selectionOpensNamedFlight_data();
    void selectionOpensNamedFlight();
    void lineNamingNoFlight_data();
    void lineNamingNoFlight();
    void noCurrentLineDoesNothing_data();
    void noCurrentLineDoesNothing();
    void scrollPositionKeptAcrossRebuilds();
    void everyLineOpensTheFlightItShows_data();
    void everyLineOpensTheFlightItShows();
    void deleteActsOnTheLinesFlight();
    void lineOfAFlightChangedSinceListed_data();
    void lineOfAFlightChangedSinceListed();

private:
    std::unique_ptr<Form1> MakeForm();

    std::optional<WorkingFolder> m_folder;
    ScriptedDialogs m_dialogs;
};

namespace {

// 1200 UTC.
QDateTime LocalAt(int second)
{
    // The second argument sets only the seconds, so the tick tests can choose which rebuilds fire
    // while the hour stays fixed.
    return PlainDateTime(QDate(2024, 5, 18), QTime(7, 0, second));
}

// A flight that is not inbound, due over its next point at the time given.
FlightRecord EnRoute(const QString &callsign, const QString &point, const QString &time, const QString &level)
{
    FlightRecord flight;
    flight.Callsign = callsign;
    // Point and time go into Wpt2 and Wpt2Z; Inbound below empties these and fills Wpt1 and Wpt1Z
    // instead.
    flight.Wpt2 = point;
    flight.Wpt2Z = time;
    flight.FL = level;
    // The alphabetical test expects these to show as "M082" and, with direction E and track C, as
    // "CE...".
    flight.Mach = QStringLiteral("82");
    flight.Direction = QStringLiteral("E");
    flight.Track = QStringLiteral("C");
    return flight;
}

FlightRecord Inbound(const QString &callsign, const QString &point, const QString &time, const QString &level)
{
    FlightRecord flight = EnRoute(callsign, QString(), QString(), level);
    flight.Inbound = 1;
    flight.Wpt1 = point;
    flight.Wpt1Z = time;
    return flight;
}

// Takes the record by value and returns the changed copy, so it can wrap the result of EnRoute or
// Inbound directly.
FlightRecord InTransfer(FlightRecord flight, int16_t state, const QString &peer)
{
    flight.HandoffState = state;
    flight.HandoffPeer = peer;
    return flight;
}

// Slots 0 to 3: an inbound flight, two others, one pending from EGGX.
void FillFourFlights(Form1 &form)
{
    // Slot 0 is the only inbound flight and slot 3 the only transfer; the slot column of
    // selectionOpensNamedFlight_data refers to these four slots.
    StoreFlight(form.Flights, 0, Inbound("BAW1", "ERAKA", "0930", "350"));
    StoreFlight(form.Flights, 1, EnRoute("DAL2", "5020", "1015", "370"));
    StoreFlight(form.Flights, 2, EnRoute("KLM3", "5030", "1100", "330"));
    StoreFlight(form.Flights, 3, InTransfer(EnRoute("AFR7", "5040", "1110", "390"), HandoffPending, "EGGX"));
}

QList<int> SelectedRows(const QListWidget *list)
{
    // Collects rows by selection state, not by current row, which is how the time list marks due
    // flights.
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            rows << row;
    }
    return rows;
}

// A list of the window, the procedure that fills it and the one that opens its current line.
struct ListView {
    QString name;
    // The procedure that fills the list; it is called through BuildView.
    void (Form1::*build)();
    // Opens the list's current line; noCurrentLineDoesNothing calls it directly, without mouse
    // events.
    void (Form1::*choose)();
    // True only for the inbound list, which opens on a single click rather than a double click.
    bool singleClick;
};

ListView ViewNamed(const QString &name)
{
    // Built once; each name is the widget's objectName, which BuildView passes to findChild.
    static const QList<ListView> views = {
        {QStringLiteral("List1"), &Form1::cmdList_Click, &Form1::List1_DblClick, false},
        {QStringLiteral("List1Alpha"), &Form1::cmdViewAlpha_Click, &Form1::List1Alpha_DblClick, false},
        {QStringLiteral("listTransfers"), &Form1::cmdViewTransfers_Click, &Form1::listTransfers_DblClick, false},
        {QStringLiteral("ListbyTime"), &Form1::BuildTimeList, &Form1::ListbyTime_DblClick, false},
        {QStringLiteral("ListInBound"), &Form1::BuildInboundList, &Form1::ListInBound_Click, true},
    };
    for (const ListView &view : views) {
        if (view.name == name)
            return view;
    }
    // Aborts the run, so a misspelt list name in a data row stops the test instead of checking
    // nothing.
    qFatal("no list %s", qPrintable(name));
}

QListWidget *BuildView(Form1 &form, const ListView &view)
{
    (form.*view.build)();
    auto *list = form.findChild<QListWidget *>(view.name);
    // Forces layout at once so visualItemRect gives real positions before ChooseLine clicks.
    list->doItemsLayout();
    return list;
}

// Clicks or double-clicks a line as the controller does: a double click is a
// click, then the double-click event and its release.
void ChooseLine(QListWidget *list, int row, bool singleClick)
{
    // The centre of the line's rectangle in viewport coordinates; every mouse event goes to the
    // viewport, since that is where the list takes its clicks.
    const QPoint place = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place);
    if (singleClick)
        return;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, place);
}

int RowStarting(const QListWidget *list, const QString &start)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().startsWith(start))
            return row;
    }
    // Returns -1 when no line starts with the text; callers check for a row of at least zero
    // before using it.
    return -1;
}

} // namespace

void TestListViews::init()
{
    // Each test starts with a fresh folder whose clock reads LocalAt(0);
    // tickRebuildsAtTheirSeconds replaces the clock through SetLocalClock.
    m_folder.emplace([] { return LocalAt(0); }, FiveHoursWest);
    // Resets the scripted answers and the record of asked boxes so neither carries over between
    // tests.
    m_dialogs = ScriptedDialogs();
}

void TestListViews::cleanup()
{
    m_folder.reset();
}

// The test drives the tick itself.
std::unique_ptr<Form1> TestListViews::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    form->Timer1->stop();
    return form;
}

void TestListViews::viewsAreExclusive_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    // Each row pairs a button's object name with the one list that button must leave shown.
    QTest::newRow("FLL") << "cmdList" << "List1";
    QTest::newRow("AAL") << "cmdViewAlpha" << "List1Alpha";
    QTest::newRow("TQL") << "cmdViewTransfers" << "listTransfers";
}

void TestListViews::viewsAreExclusive()
{
    QFETCH(QString, button);
    QFETCH(QString, shown);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    // Shows every list, the plot and the NATS text first, so the test proves the button hides the
    // others rather than finding them already hidden.
    for (QWidget *other : std::initializer_list<QWidget *>{form->List1, form->List1Alpha, form->listTransfers,
                                                           form->picPlot, form->txtNATS})
        other->show();
    // Entry mode and slot are set beforehand so the test can check that changing the view leaves
    // them alone.
    form->EntryMode = QStringLiteral("new");
    form->CurIndex = 7;

    QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);

    QVERIFY(form->Frame1->isHidden());
    QVERIFY(form->Frame2->isVisible());
    for (QListWidget *list :
         {static_cast<QListWidget *>(form->List1), static_cast<QListWidget *>(form->List1Alpha), form->listTransfers})
        QCOMPARE(list->isVisible(), list->objectName() == shown);
    QVERIFY(form->picPlot->isHidden());
    QVERIFY(form->txtNATS->isHidden());
    QCOMPARE(form->EntryMode, QStringLiteral("new"));
    QCOMPARE(form->CurIndex, 7);
}

void TestListViews::alphabeticalList_data()
{
    QTest::addColumn<QStringList>("callsigns");
    QTest::addColumn<QStringList>("order");
    // With no flights the list still holds the header line.
    QTest::newRow("empty table") << QStringList() << QStringList();
    // Case is ignored: "aal5" sorts between "9XYZ" and "BAW1", and "BAW1" comes before "BAW12"
    // because it is the shorter prefix.
    QTest::newRow("by callsign, without regard to case")
        << QStringList{"DAL2", "BAW12", "BAW1", "aal5", "9XYZ"} << QStringList{"9XYZ", "aal5", "BAW1", "BAW12", "DAL2"};
}

void TestListViews::alphabeticalList()
{
    QFETCH(QStringList, callsigns);
    QFETCH(QStringList, order);
    const auto form = MakeForm();
    int slot = 0;
    for (const QString &callsign : callsigns)
        StoreFlight(form->Flights, slot++, EnRoute(callsign, "5020", "1015", "280"));
    // These two would sort first, yet the expected lines hold neither, so flights like these, with
    // no point, time or level and in a transfer, are left out of the alphabetical list.
    StoreFlight(form->Flights, slot++, InTransfer(EnRoute("AAA1", {}, {}, {}), HandoffPending, "EGGX"));
    StoreFlight(form->Flights, slot++, InTransfer(EnRoute("AAA2", {}, {}, {}), HandoffSent, "CZQX"));
    // A stale line that the build must clear before it adds its own lines.
    form->List1Alpha->addItem(QStringLiteral("an older line"));

    form->cmdViewAlpha->click();

    QStringList expected{ListHeaderLine};
    for (const QString &callsign : order)
        expected << callsign.leftJustified(10) + QStringLiteral("5020   1015  F280  M082  CE...");
    QCOMPARE(ListLines(form->List1Alpha), expected);
}

void TestListViews::timeListHighlightsDueLines()
{
    const auto form = MakeForm();
    // At the fixed clock of 1200 UTC, LATE is due in a minute, NOW at this minute and PAST half an
    // hour ago; NOTIME has no time and INB has no level.
    StoreFlight(form->Flights, 0, EnRoute("LATE", "5030", "1201", "350"));
    StoreFlight(form->Flights, 1, EnRoute("NOW", "5030", "1200", "350"));
    StoreFlight(form->Flights, 2, EnRoute("PAST", "5030", "1130", "350"));
    StoreFlight(form->Flights, 3, EnRoute("NOTIME", "5030", QString(), "350"));
    StoreFlight(form->Flights, 4, Inbound("INB", "ERAKA", "0930", QString()));
    form->ListbyTime->addItems({QStringLiteral("0000  OLD"), QStringLiteral("2359  OLD")});
    form->ListbyTime->setCurrentRow(1);

    form->BuildTimeList();

    // Lines are ordered by time; NOTIME gets no line, and INB shows its inbound point with "FL?"
    // for the missing level.
    QCOMPARE(ListLines(form->ListbyTime), QStringList({"0930  INB       ERAKA/FL?", "1130  PAST      5030 ",
                                                   "1200  NOW       5030 ", "1201  LATE      5030 "}));
    // Only lines whose time is at or before 1200 are selected; the 1201 line is not.
    QCOMPARE(SelectedRows(form->ListbyTime), QList<int>({0, 1, 2}));
    // Neither old line survives and no current row is kept after the build.
    QCOMPARE(form->ListbyTime->currentRow(), -1);
}

void TestListViews::inboundListReplacesBanner()
{
    const auto form = MakeForm();
    // A new form's inbound list already holds six banner lines before any build.
    QCOMPARE(form->ListInBound->count(), 6);
    StoreFlight(form->Flights, 0, Inbound("DAL2", "ERAKA", "0945", "370"));
    StoreFlight(form->Flights, 1, EnRoute("KLM3", "5030", "0900", "330"));
    StoreFlight(form->Flights, 2, Inbound("BAW1", "ERAKA", "0930", "350"));
    StoreFlight(form->Flights, 3, InTransfer(Inbound("AFR7", "GOMUP", "0900", "390"), HandoffSent, "CZQX"));
    form->BuildInboundList();

    // Ordered by time, so BAW1 comes first although it is stored after DAL2; KLM3 is not inbound
    // and AFR7 has a sent transfer, so neither is listed.
    QCOMPARE(ListLines(form->ListInBound), QStringList({"0930 ERAKA F350 BAW1", "0945 ERAKA F370 DAL2"}));
}

void TestListViews::tickRebuildsAtTheirSeconds_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("timeList");
    QTest::addColumn<bool>("inboundList");
    // Per these rows the time list rebuilds at seconds 0, 5 and 30 and the inbound list only at 0
    // and 30; seconds 7 and 12 rebuild neither.
    QTest::newRow("0") << 0 << true << true;
    QTest::newRow("5") << 5 << true << false;
    QTest::newRow("30") << 30 << true << true;
    QTest::newRow("7") << 7 << false << false;
    QTest::newRow("12") << 12 << false << false;
}

void TestListViews::tickRebuildsAtTheirSeconds()
{
    QFETCH(int, second);
    QFETCH(bool, timeList);
    QFETCH(bool, inboundList);
    const auto form = MakeForm();
    // The untouched banner, kept so a list the tick does not rebuild can be compared with it.
    const QStringList banner = ListLines(form->ListInBound);
    StoreFlight(form->Flights, 0, Inbound("BAW1", "ERAKA", "0930", "350"));
    SetLocalClock([second] { return LocalAt(second); });

    form->Timer1_Timer();

    // One flight is stored, so a rebuilt time list holds exactly one line and an unbuilt one none.
    QCOMPARE(form->ListbyTime->count(), timeList ? 1 : 0);
    QCOMPARE(ListLines(form->ListInBound), inboundList ? QStringList{"0930 ERAKA F350 BAW1"} : banner);
}

void TestListViews::transfersView_data()
{
    QTest::addColumn<bool>("withTransfers");
    QTest::addColumn<QStringList>("expected");
    // With only the en-route DAL2 stored, the view shows this single line.
    QTest::newRow("none") << false << QStringList{"NO PENDING TRANSFERS"};
    // The pending section comes first, then two blank lines, then the sent section, whose line
    // ends with the peer and then the flight's notes.
    QTest::newRow("pending and sent") << true
                                      << QStringList{"PENDING TRANSFERS",
                                                     TqlRuleLine,
                                                     TqlColumnHeaderPending,
                                                     TqlDividerLine,
                                                     "AFR7     5040   1110  F390  M082  EGGX ",
                                                     " ",
                                                     " ",
                                                     "SENT TRANSFERS",
                                                     TqlRuleLine,
                                                     TqlColumnHeaderSent,
                                                     TqlDividerLine,
                                                     "UAL9     ERAKA  0945  F360  M082  CZQX CHK"};
}

void TestListViews::transfersView()
{
    QFETCH(bool, withTransfers);
    QFETCH(QStringList, expected);
    const auto form = MakeForm();
    StoreFlight(form->Flights, 0, EnRoute("DAL2", "5020", "1015", "370"));
    if (withTransfers) {
        FlightRecord sent = InTransfer(Inbound("UAL9", "ERAKA", "0945", "360"), HandoffSent, "CZQX");
        sent.Notes = QStringLiteral("CHK");
        StoreFlight(form->Flights, 1, sent);
        StoreFlight(form->Flights, 2, InTransfer(EnRoute("AFR7", "5040", "1110", "390"), HandoffPending, "EGGX"));
    }
    // A stale line that the view must replace.
    form->listTransfers->addItem(QStringLiteral("an older line"));

    form->cmdViewTransfers->click();

    QCOMPARE(ListLines(form->listTransfers), expected);
}

void TestListViews::selectionOpensNamedFlight_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("lineStart");
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<int>("slot");
    // The word that names the flight differs by list: the first in FLL, AAL and TQL, the second in
    // the time list (after the time), the fourth in the inbound list (after time, point and
    // level).
    QTest::newRow("FLL, word 1") << "List1" << "DAL2" << "DAL2" << 1;
    QTest::newRow("AAL, word 1") << "List1Alpha" << "KLM3" << "KLM3" << 2;
    QTest::newRow("TQL, word 1") << "listTransfers" << "AFR7" << "AFR7" << 3;
    QTest::newRow("time list, word 2") << "ListbyTime" << "1100" << "KLM3" << 2;
    QTest::newRow("inbound list, word 4") << "ListInBound" << "0930" << "BAW1" << 0;
}

void TestListViews::selectionOpensNamedFlight()
{
    QFETCH(QString, list);
    QFETCH(QString, lineStart);
    QFETCH(QString, callsign);
    QFETCH(int, slot);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    FillFourFlights(*form);
    const ListView view = ViewNamed(list);
    QListWidget *lines = BuildView(*form, view);
    const int row = RowStarting(lines, lineStart);
    // Fails here if the line is missing, rather than clicking item(-1).
    QVERIFY(row >= 0);

    ChooseLine(lines, row, view.singleClick);

    // A chosen line enters edit mode with the flight's callsign shown and its slot as the current
    // index.
    QCOMPARE(form->EntryMode, QStringLiteral("edit"));
    QCOMPARE(form->txtFlightnum->text(), callsign);
    QCOMPARE(form->CurIndex, slot);
}

void TestListViews::lineNamingNoFlight_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("line");
    QTest::newRow("FLL header line") << "List1" << ListHeaderLine;
    QTest::newRow("FLL blank line") << "List1" << ListBlankLine;
    QTest::newRow("AAL header line") << "List1Alpha" << ListHeaderLine;
    QTest::newRow("TQL title") << "listTransfers" << "PENDING TRANSFERS";
    QTest::newRow("TQL column header") << "listTransfers" << TqlColumnHeaderPending;
    QTest::newRow("TQL blank line") << "listTransfers" << ListBlankLine;
}

// Such a line passes a word that no flight holds (an empty one for a blank line).
void TestListViews::lineNamingNoFlight()
{
    QFETCH(QString, list);
    QFETCH(QString, line);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    FillFourFlights(*form);
    QListWidget *lines = BuildView(*form, ViewNamed(list));
    const QList<QListWidgetItem *> found = lines->findItems(line, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());

    ChooseLine(lines, lines->row(found.first()), false);

    QCOMPARE(form->EntryMode, QStringLiteral("edit"));
    // Edit mode is entered with no callsign loaded, and the list frame stays shown.
    QVERIFY(form->txtFlightnum->text().isEmpty());
    QVERIFY(form->Frame2->isVisible());
}

void TestListViews::noCurrentLineDoesNothing_data()
{
    QTest::addColumn<QString>("list");
    for (const char *list : {"List1", "List1Alpha", "listTransfers", "ListbyTime", "ListInBound"})
        QTest::newRow(list) << list;
}

void TestListViews::noCurrentLineDoesNothing()
{
    QFETCH(QString, list);
    const auto form = MakeForm();
    FillFourFlights(*form);
    const ListView view = ViewNamed(list);
    QListWidget *lines = BuildView(*form, view);
    // No current row, yet a line is selected: choosing must act on the current row and ignore the
    // selection.
    lines->setCurrentRow(-1);
    lines->item(0)->setSelected(true);
    form->EntryMode = QStringLiteral("new");

    (form.get()->*view.choose)();

    // The entry mode set before the call is left unchanged.
    QCOMPARE(form->EntryMode, QStringLiteral("new"));
}

// The tick rebuilds these lists every few seconds; the controller's place in them stays.
void TestListViews::scrollPositionKeptAcrossRebuilds()
{
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    // Fills every usable slot, so the lists grow long enough to scroll.
    for (int slot = 0; slot < UsableSlots; ++slot) {
        const QString callsign = QStringLiteral("F%1").arg(slot, 3, 10, QLatin1Char('0'));
        // The slot number becomes an hhmm time, e.g. slot 75 gives 1 hour and 15 minutes, shown as
        // "0115".
        const QString time = QStringLiteral("%1").arg(slot % 1440 / 60 * 100 + slot % 60, 4, 10, QLatin1Char('0'));
        StoreFlight(form->Flights, slot,
                    slot % 2 ? Inbound(callsign, "ERAKA", time, "350") : EnRoute(callsign, "5030", time, "350"));
    }
    const auto rebuild = [&form] {
        form->BuildTimeList();
        form->BuildInboundList();
        // Lets pending layout run so the scroll bars have their new range before they are read.
        QCoreApplication::processEvents();
    };
    rebuild();
    QCOMPARE(form->ListbyTime->count(), UsableSlots);
    QCOMPARE(form->ListInBound->count(), UsableSlots / 2);
    for (QListWidget *list :
         {static_cast<QListWidget *>(form->ListbyTime), static_cast<QListWidget *>(form->ListInBound)})
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int timeScroll = form->ListbyTime->verticalScrollBar()->value();
    const int inboundScroll = form->ListInBound->verticalScrollBar()->value();
    // Guards that the list is long enough to scroll at all; otherwise the checks below would prove
    // nothing.
    QVERIFY(timeScroll > 0);

    rebuild();
    QCOMPARE(form->ListbyTime->verticalScrollBar()->value(), timeScroll);
    QCOMPARE(form->ListInBound->verticalScrollBar()->value(), inboundScroll);

    // Emptying slots 40 onward shortens the time list to 40 lines, so its scroll range shrinks
    // below the earlier position.
    for (int slot = 40; slot < UsableSlots; ++slot)
        form->Flights[slot] = FlightRecord();
    rebuild();
    const QScrollBar *shorter = form->ListbyTime->verticalScrollBar();
    QVERIFY(shorter->maximum() > 0 && shorter->maximum() < timeScroll);
    // The kept position no longer fits, so it is clamped to the new maximum.
    QCOMPARE(shorter->value(), shorter->maximum());
}

void TestListViews::everyLineOpensTheFlightItShows_data()
{
    QTest::addColumn<QString>("list");
    for (const char *list : {"List1", "List1Alpha", "listTransfers", "ListbyTime", "ListInBound"})
        QTest::newRow(list) << list;
}

// A received callsign with a blank (a peer's TAB) and a callsign held twice:
// each line opens the flight it shows, whatever its words.
void TestListViews::everyLineOpensTheFlightItShows()
{
    QFETCH(QString, list);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    // "AAL" and "AAL 7" share their first word, and TWIN is held in both slot 4 and slot 9; a line
    // picked by its words alone could open the wrong slot.
    StoreFlight(form->Flights, 0, InTransfer(Inbound("AAL", "ERAKA", "0900", "350"), HandoffReceived, "EGGX"));
    StoreFlight(form->Flights, 2, InTransfer(Inbound("AAL 7", "ERAKA", "0930", "350"), HandoffReceived, "EGGX"));
    StoreFlight(form->Flights, 4, InTransfer(Inbound("TWIN", "GOMUP", "1000", "370"), HandoffReceived, "EGGX"));
    StoreFlight(form->Flights, 9, InTransfer(Inbound("TWIN", "GOMUP", "1010", "390"), HandoffReceived, "EGGX"));
    const ListView view = ViewNamed(list);
    QListWidget *lines = BuildView(*form, view);
    QMap<int, QString> opened; // slot: callsign shown
    for (int row = 0; row < lines->count(); ++row) {
        // Skips header, title and blank lines, which name no flight.
        if (!lines->item(row)->text().contains(QRegularExpression(QStringLiteral("AAL|TWIN"))))
            continue;
        // Returns the window to the flight list and rebuilds the view before each choice, so every
        // line is chosen from a freshly built list.
        form->cmdList_Click();
        lines = BuildView(*form, view);
        ChooseLine(lines, row, view.singleClick);
        QCOMPARE(form->EntryMode, QStringLiteral("edit"));
        // No two lines may open the same slot; on failure the message shows the line's text.
        QVERIFY2(!opened.contains(form->CurIndex), qPrintable(lines->item(row)->text()));
        opened.insert(form->CurIndex, form->txtFlightnum->text());
        QVERIFY(lines->item(row)->text().contains(form->txtFlightnum->text()));
    }
    // All four slots are opened, each under its own callsign.
    QCOMPARE(opened, (QMap<int, QString>{{0, "AAL"}, {2, "AAL 7"}, {4, "TWIN"}, {9, "TWIN"}}));
}

// DEL asks about the flight of the line and deletes it, not another of its first word.
void TestListViews::deleteActsOnTheLinesFlight()
{
    const auto form = MakeForm();
    StoreFlight(form->Flights, 0, EnRoute("UAL", "5020", "1015", "370"));
    // Both lines start with the word "UAL", so a delete that went by the first word alone would
    // reach slot 0.
    StoreFlight(form->Flights, 1, EnRoute("UAL 9", "5030", "1100", "330"));
    form->cmdList_Click();
    form->List1->setCurrentRow(RowStarting(form->List1, QStringLiteral("UAL 9")));
    m_dialogs.Answers.append(MsgAnswer::Ok);
    form->cmdDelete_Click();
    // The question names the full callsign of the chosen line.
    QCOMPARE(m_dialogs.AskedBoxes.last().Text, QStringLiteral("Delete UAL 9?"));
    // Slot 0 keeps its flight while slot 1 is freed.
    QCOMPARE(form->Flights[0].Callsign, QStringLiteral("UAL"));
    QVERIFY(!form->Flights[1].InUse());
}

void TestListViews::lineOfAFlightChangedSinceListed_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("told");
    QTest::newRow("double-click") << "open" << "MESG/ OPEN NOT DONE: FLIGHT CHANGED SINCE IT WAS SHOWN";
    QTest::newRow("DEL") << "delete" << "MESG/ DEL/ NOT DONE: FLIGHT CHANGED SINCE IT WAS LISTED";
}

// The line's flight left and another of its callsign took the slot: the line
// opens and deletes nothing, and says so.
void TestListViews::lineOfAFlightChangedSinceListed()
{
    QFETCH(QString, action);
    QFETCH(QString, told);
    const auto form = MakeForm();
    QVERIFY(ShowActive(*form));
    FillFourFlights(*form);
    form->cmdList_Click();
    // The row is found while the list still shows the first DAL2.
    const int row = RowStarting(form->List1, QStringLiteral("DAL2"));
    // The slot is emptied and refilled with a DAL2 holding the same fields, so the listed line's
    // text still matches the slot.
    form->ClearFlightSlot(1);
    StoreFlight(form->Flights, 1, EnRoute("DAL2", "5020", "1015", "370"));
    const FlightRecord held = form->Flights[1];
    const int historyLines = form->listHistory->count();
    if (action == QLatin1String("open")) {
        ChooseLine(form->List1, row, false);
        // No entry frame is opened for the stale line.
        QVERIFY(form->Frame1->isHidden());
    } else {
        form->List1->setCurrentRow(row);
        form->cmdDelete_Click();
        // The delete is refused before any question is asked.
        QVERIFY(m_dialogs.AskedBoxes.isEmpty());
    }
    // The slot keeps the flight stored after the listing.
    QCOMPARE(form->Flights[1].Serial, held.Serial);
    // Exactly one history line is added, and it carries the refusal text for the action.
    QCOMPARE(ListLines(form->listHistory).mid(historyLines), QStringList{told});
}

QTEST_MAIN(TestListViews)
#include "test_list_views.moc"
