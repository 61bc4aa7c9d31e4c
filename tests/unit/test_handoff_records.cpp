/*
 * Tests how a console builds, reads and takes in HANDOFF lines, which pass a flight from one
 * console to another, and how the flight table records each transfer. HandoffLine builds a line of
 * || separated fields. FieldsOf runs it through the code page and HandoffFields, as a received
 * reply would be, and ReceiveHandoff files the fields into a FlightTable against the ids in
 * kMyIds. ReceiveHandoff returns an outcome, a slot and the text for a history line. Other tests
 * cover confirming a sent flight by its FlightId, accepting pending transfers, reading the inbound
 * flag and the limit each received field is cut to.
 */
#include "codepage.h"
#include "entry_logic.h"
#include "handoff.h"
#include "sample_flights.h"
#include "shown_text.h"

#include <QtTest>
#include <memory>

namespace {

const QString kMe = QStringLiteral("VARDEL NORTH");
// Written as HandoffTime of a flight stored or confirmed here.
const QString kStamp = QStringLiteral("1234");
// The ids this console's requests have sent since its log-on.
const QSet<QString> kMyIds{kMe, QStringLiteral("VARDEL")};

// A HANDOFF line of the given number of fields for BAW1 from SHANWICK to this console.
QString HandoffLine(int fields, const QString &field13 = QStringLiteral("0"))
{
    // Field 1 is the word HANDOFF, 2 the sender, 3 the target, 4 the callsign, 5 the first point,
    // 13 the inbound flag, 14 the route, 17 origin and destination, 18 the equipment, 19 the
    // remarks, and 21 stays empty.
    QStringList values{"HANDOFF", "SHANWICK", kMe, "BAW1", "5020", "1234", "350", "82", "5030", "1310", "5040",
                       "W",       field13,    "RTE", "C",  "ABCD", "EGLLCYYZ", "B744", "NOTE", "CZQX", ""};
    // Counts above 21 are padded with empty fields. Smaller counts are cut by mid below, so
    // HandoffLine(20) drops the empty last field.
    while (values.size() < fields)
        values.append(QString());
    return values.mid(0, fields).join(QStringLiteral("||"));
}

// A line's fields as a reply's reader gives them.
QStringList FieldsOf(const QString &line)
{
    return HandoffFields(ToCodePage(line));
}

// Each test starts from a table whose slots are all free, so the first store lands in slot 0.
std::unique_ptr<FlightTable> NewTable()
{
    return std::make_unique<FlightTable>();
}

} // namespace

class TestHandoffRecords : public QObject
{
    Q_OBJECT

private slots:
    void messageCarriesTheFlightToItsTarget();
    void messageOfAReceivedFlightNamesItsEarlierSender();
    void receiveHandoff_data();
    void receiveHandoff();
    void handBackTakesTheLowestCopySent();
    void linesOfOneReplyShareTheHeldSlots();
    void receivedFlightTakesFirstFreeSlot();
    void lineIsReadOnlyAsFarAsItsFields();
    void receivedFieldsAreHeldAsSaved_data();
    void receivedFieldsAreHeldAsSaved();
    void fullTableIsReported();
    void inboundField_data();
    void inboundField();
    void confirmMarksTheFlightSent_data();
    void confirmMarksTheFlightSent();
    void acceptPendingTransfers();
};

// What one console sends, the other stores field for field, whatever the fields hold.
void TestHandoffRecords::messageCarriesTheFlightToItsTarget()
{
    FlightRecord flight = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    // With no peer, fields 20 and 21 of the message are both empty. Notes and flight plan carry
    // the separator and a line break, yet the message must still split into exactly 21 fields.
    flight.HandoffPeer.clear();
    flight.Notes = QStringLiteral("a||b|");
    flight.Fplan = QStringLiteral("line\r\nbreak");
    const QString message = HandoffMessage(QStringLiteral("SHANWICK"), kMe, HandoffRecord(flight));
    const QStringList fields = message.split(QStringLiteral("||"));
    QCOMPARE(fields.size(), 21);
    QCOMPARE(fields.mid(0, 4), (QStringList{"HANDOFF", "SHANWICK", kMe, "BAW1"}));
    QCOMPARE(fields.at(19), QString());
    QCOMPARE(fields.at(20), QString());

    auto table = NewTable();
    // The message sent is read back as this console's own input.
    const ReceivedHandoff received = ReceiveHandoff(*table, FieldsOf(message), kMyIds, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::Stored);
    const FlightRecord &stored = (*table)[received.Slot];
    // Record positions 1 to 16 must arrive as WritableField gives the sent values, so separators
    // and line breaks come through in that cleaned form, not as written.
    for (int position = 1; position <= 16; ++position) {
        const QString expected = WritableField(RecordField(flight, position));
        QCOMPARE(RecordField(stored, position), expected);
    }
    // A received flight waits as pending, with its sender as peer and kStamp as its time.
    QCOMPARE(stored.HandoffState, HandoffPending);
    QCOMPARE(stored.HandoffPeer, QStringLiteral("SHANWICK"));
    QCOMPARE(stored.HandoffTime, kStamp);
    QCOMPARE(ReceivedHandoffLine(received), QStringLiteral("BAW1 received from SHANWICK"));
}

void TestHandoffRecords::messageOfAReceivedFlightNamesItsEarlierSender()
{
    const FlightRecord flight = SampleFlight(QStringLiteral("BAW1"), HandoffReceived);
    const QStringList fields = HandoffMessage(kMe, QStringLiteral("SANTA||MARIA"), HandoffRecord(flight))
                                   .split(QStringLiteral("||"));
    QCOMPARE(fields.size(), 21);
    // The || inside the target is closed up to one |, so the line still splits into 21 fields.
    QCOMPARE(fields.at(2), QStringLiteral("SANTA|MARIA"));
    QCOMPARE(fields.at(19), QStringLiteral("CZQX"));
    QCOMPARE(HandoffRecordCallsign(HandoffRecord(flight)), QStringLiteral("BAW1"));
    // The history line for a sent flight joins the word, callsign and target with slashes.
    QCOMPARE(HandoffSentLine(QStringLiteral("BAW1"), QStringLiteral("SHANWICK")),
             QStringLiteral("HANDOFF/BAW1/SHANWICK"));
}

void TestHandoffRecords::receiveHandoff_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("held"); // a callsign in slot 0, when not empty
    QTest::addColumn<int>("heldState");
    QTest::addColumn<QString>("heldPeer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("slot"); // where it is stored, -1 for nowhere
    QTest::addColumn<QString>("history");

    const QString received = QStringLiteral("BAW1 received from SHANWICK");
    const QString held = QStringLiteral("UNABLE HANDOFF BAW1 FROM SHANWICK: callsign held");
    const int stored = int(HandoffIntake::Stored);
    const int refused = int(HandoffIntake::CallsignHeld);
    const int repeat = int(HandoffIntake::Repeat);
    // A line needs at least 21 fields. Fields past 21 are ignored, and the CR on the last one goes
    // with them.
    QTest::newRow("21 fields") << HandoffLine(21) << "" << 0 << "" << stored << 0 << received;
    QTest::newRow("more fields, CR on the last") << HandoffLine(21) + "||x\r" << "" << 0 << "" << stored << 0 << received;
    // 20 fields or an empty callsign make the line malformed: nothing stored and no history line.
    QTest::newRow("20 fields") << HandoffLine(20) << "" << 0 << "" << int(HandoffIntake::Malformed) << -1 << "";
    QTest::newRow("empty callsign") << QString(HandoffLine(21)).replace("||BAW1||", "||||") << "" << 0 << ""
                                    << int(HandoffIntake::Malformed) << -1 << "";
    // Handed off from here and handed back: the copy sent gives its slot.
    QTest::newRow("handed back") << HandoffLine(21) << "BAW1" << int(HandoffSent) << "SHANWICK" << stored << 0
                                 << received;
    // The hand-back need not come from the console it was sent to: a copy marked sent takes it
    // from any sender.
    QTest::newRow("handed back by a third console") << HandoffLine(21) << "BAW1" << int(HandoffSent) << "GANDER"
                                                    << stored << 0 << received;
    // A copy held in any other state refuses the line and logs that the callsign is held.
    QTest::newRow("held as an own flight") << HandoffLine(21) << "BAW1" << int(HandoffNone) << "" << refused << -1
                                           << held;
    QTest::newRow("pending from another sender") << HandoffLine(21) << "BAW1" << int(HandoffPending) << "GANDER"
                                                 << refused << -1 << held;
    QTest::newRow("accepted from another sender") << HandoffLine(21) << "BAW1" << int(HandoffReceived) << "GANDER"
                                                  << refused << -1 << held;
    // The service relays once: a line taken already is not told again.
    QTest::newRow("repeat, still pending") << HandoffLine(21) << "BAW1" << int(HandoffPending) << "SHANWICK" << repeat
                                           << -1 << "";
    // The same sender as the pending or accepted copy means the line was taken already: Repeat, no
    // slot, and an empty history line.
    QTest::newRow("repeat, accepted") << HandoffLine(21) << "BAW1" << int(HandoffReceived) << "SHANWICK" << repeat
                                      << -1 << "";
    // Callsigns compare with case, so a held baw1 does not stop BAW1. The flight goes to slot 1,
    // the first free one after slot 0.
    QTest::newRow("held callsign compares case") << HandoffLine(21) << "baw1" << int(HandoffNone) << "" << stored << 1
                                                 << received;
    // The target must equal one of kMyIds. The refusal quotes the target as it came.
    QTest::newRow("addressed to another facility")
        << QString(HandoffLine(21)).replace(kMe, "VARDEL SOUTH") << "" << 0 << "" << int(HandoffIntake::OtherFacility)
        << -1 << "UNABLE HANDOFF BAW1 FROM SHANWICK: ADDRESSED TO VARDEL SOUTH";
    QTest::newRow("addressed to an earlier id since the log-on")
        << QString(HandoffLine(21)).replace(kMe, "VARDEL") << "" << 0 << "" << stored << 0 << received;
    // A trailing blank is not trimmed, so the id no longer matches and the blank shows in the
    // history line.
    QTest::newRow("addressed to the id with a trailing blank")
        << QString(HandoffLine(21)).replace(kMe, kMe + " ") << "" << 0 << "" << int(HandoffIntake::OtherFacility)
        << -1 << "UNABLE HANDOFF BAW1 FROM SHANWICK: ADDRESSED TO VARDEL NORTH ";
    // The TAB becomes a blank before the lookup, so a held BAW 1 refuses the line.
    QTest::newRow("TAB in the callsign, the cleaned one held")
        << QString(HandoffLine(21)).replace("||BAW1||", "||BAW\t1||") << "BAW 1" << int(HandoffNone) << "" << refused
        << -1 << "UNABLE HANDOFF BAW 1 FROM SHANWICK: callsign held";
    // CR and LF each become a blank, giving BAW  1 with two blanks, which matches the sent copy.
    QTest::newRow("CR LF in the callsign, the cleaned one handed back")
        << QString(HandoffLine(21)).replace("||BAW1||", "||BAW\r\n1||") << "BAW  1" << int(HandoffSent) << "SHANWICK"
        << stored << 0 << "BAW  1 received from SHANWICK";
}

void TestHandoffRecords::receiveHandoff()
{
    QFETCH(QString, line);
    QFETCH(QString, held);
    QFETCH(int, heldState);
    QFETCH(QString, heldPeer);
    QFETCH(int, outcome);
    QFETCH(int, slot);
    QFETCH(QString, history);
    auto table = NewTable();
    // The held flight sits in slot 0 with the given state and peer.
    if (!held.isEmpty()) {
        (*table)[0] = SampleFlight(held, static_cast<int16_t>(heldState));
        (*table)[0].HandoffPeer = heldPeer;
    }
    const FlightTable before = *table;

    const ReceivedHandoff received = ReceiveHandoff(*table, FieldsOf(line), kMyIds, kStamp);
    QCOMPARE(int(received.Outcome), outcome);
    QCOMPARE(received.Slot, slot);
    QCOMPARE(ReceivedHandoffLine(received), history);
    // Nothing stored: slot 0 and slot 1, the first free one, keep every field.
    if (slot < 0) {
        for (int each : {0, 1})
            QCOMPARE(RecordFields((*table)[each]), RecordFields(before[each]));
        return;
    }
    // Stored as a flight received into a free slot is, whatever the slot held.
    const FlightRecord &stored = (*table)[slot];
    // The stored callsign is the cleaned one the result reports.
    QCOMPARE(stored.Callsign, received.Callsign);
    QCOMPARE(stored.HandoffState, HandoffPending);
    QCOMPARE(stored.HandoffPeer, QStringLiteral("SHANWICK"));
    QCOMPARE(stored.HandoffTime, kStamp);
    QCOMPARE(stored.Notes, QStringLiteral("NOTE"));
    // The flight takes one slot only; the next one stays free.
    QVERIFY(!(*table)[slot + 1].InUse());
}

// Every copy held was handed off from here: the lowest takes the flight back,
// the others stay as they are. One copy in another state refuses it.
void TestHandoffRecords::handBackTakesTheLowestCopySent()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
    (*table)[4] = SampleFlight(QStringLiteral("BAW1"), HandoffSent);
    (*table)[7] = SampleFlight(QStringLiteral("BAW1"), HandoffSent);
    // A copy of the table taken before receiving, for the full-table case below.
    auto copy = std::make_unique<FlightTable>(*table);
    const ReceivedHandoff received = ReceiveHandoff(*table, FieldsOf(HandoffLine(21)), kMyIds, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::Stored);
    // Slot 4, the lower of the two sent copies, takes the flight. Slot 7 stays sent, and slot 1,
    // the first free one, is not used.
    QCOMPARE(received.Slot, 4);
    QCOMPARE((*table)[4].HandoffState, HandoffPending);
    QCOMPARE((*table)[7].HandoffState, HandoffSent);
    QVERIFY(!(*table)[1].InUse());

    // Full table: the slot of the copy sent is no free slot, and serves all the same.
    for (int slot = 0; slot < UsableSlots; ++slot) {
        // Every free slot gets a callsign, which fills the table.
        if (!(*copy)[slot].InUse())
            (*copy)[slot].Callsign = QStringLiteral("F%1").arg(slot);
    }
    (*copy)[9] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    // A copy in slot 9 held as an own flight refuses the line, though sent copies are held too.
    QCOMPARE(ReceiveHandoff(*copy, FieldsOf(HandoffLine(21)), kMyIds, kStamp).Outcome, HandoffIntake::CallsignHeld);
    (*copy)[9].Callsign = QStringLiteral("F9");
    // Once slot 9 is renamed, the full table still takes the hand-back in slot 4.
    QCOMPARE(ReceiveHandoff(*copy, FieldsOf(HandoffLine(21)), kMyIds, kStamp).Slot, 4);
}

// The lines of one reply look the callsigns up in one HeldSlots kept current
// as they are stored: each line ends as it would read against the table anew.
void TestHandoffRecords::linesOfOneReplyShareTheHeldSlots()
{
    // Every usable slot holds an own flight named OWN and its number. Slots 3 and 9 are then freed
    // by clearing the callsign, and slot 5 holds a sent BAW1.
    auto table = NewTable();
    for (int slot = 0; slot < UsableSlots; ++slot)
        (*table)[slot] = SampleFlight(QStringLiteral("OWN") + QString::number(slot), HandoffNone);
    (*table)[3].Callsign.clear();
    (*table)[9].Callsign.clear();
    (*table)[5] = SampleFlight(QStringLiteral("BAW1"), HandoffSent);
    // Builds the standard line with another sender and callsign in fields 2 and 4.
    const auto from = [](const QString &callsign, const QString &sender) {
        QStringList fields = FieldsOf(HandoffLine(21));
        fields[1] = sender;
        fields[3] = callsign;
        return fields;
    };
    const QList<QStringList> lines{from("DLH2", "SHANWICK"), from("DLH2", "SHANWICK"), from("DLH2", "GANDER"),
                                   from("BAW1", "SHANWICK"), from("BAW1", "SHANWICK"), from("AFR3", "SHANWICK"),
                                   from("KLM4", "SHANWICK"), from("OWN7", "SHANWICK")};
    // Traced against the table: DLH2 takes slot 3, the first free one; the same line again is a
    // Repeat; DLH2 from GANDER finds a pending copy from another sender and is refused. BAW1 takes
    // back sent slot 5 and then repeats. AFR3 takes slot 9, the last free one. KLM4 finds the
    // table full, and OWN7 is held.
    const QList<HandoffIntake> outcomes{HandoffIntake::Stored,       HandoffIntake::Repeat, HandoffIntake::CallsignHeld,
                                        HandoffIntake::Stored,       HandoffIntake::Repeat, HandoffIntake::Stored,
                                        HandoffIntake::TableFull,    HandoffIntake::CallsignHeld};
    const QList<int> stored{3, -1, -1, 5, -1, 9, -1, -1};
    auto anew = std::make_unique<FlightTable>(*table);
    // One lookup of callsigns and free slots, built once and updated by each store below.
    HeldSlots held(*table);
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const ReceivedHandoff shared = ReceiveHandoff(*table, lines[line], kMyIds, kStamp, held, {});
        // The same line against a separate table, with a lookup built anew each time, must give
        // the same result.
        const ReceivedHandoff alone = ReceiveHandoff(*anew, lines[line], kMyIds, kStamp);
        QCOMPARE(shared.Outcome, outcomes[line]);
        QCOMPARE(shared.Slot, stored[line]);
        QCOMPARE(alone.Outcome, shared.Outcome);
        QCOMPARE(alone.Slot, shared.Slot);
    }
    // All free slots are used, and DLH2 is held in slot 3 alone.
    QCOMPARE(held.FirstFree(), -1);
    QCOMPARE(held.Holding(QStringLiteral("DLH2")), QList<int>{3});
}

void TestHandoffRecords::receivedFlightTakesFirstFreeSlot()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("A"), HandoffNone);
    (*table)[1].Notes = QStringLiteral("left by an import");
    (*table)[1].Lat = 47.0;
    (*table)[2] = SampleFlight(QStringLiteral("B"), HandoffNone);
    // Slot 1 has notes and a position but no callsign, so it counts as free. Field 13 is "1", the
    // inbound flag.
    const ReceivedHandoff received = ReceiveHandoff(*table, FieldsOf(HandoffLine(21, "1")), kMyIds, kStamp);
    QCOMPARE(received.Slot, 1);
    QCOMPARE((*table)[1].Notes, QStringLiteral("NOTE"));
    // The notes come from the line, and the inbound flag from field 13.
    QCOMPARE((*table)[1].Inbound, int16_t(1));
    // A new flight: nothing of what the slot held before, no position until the tick computes one.
    QCOMPARE((*table)[1].Lat, PositionUnknown);
}

// A HANDOFF line of any length or number of fields gives its first 21, each
// kept only as far as a slot can use it.
void TestHandoffRecords::lineIsReadOnlyAsFarAsItsFields()
{
    QStringList values = HandoffLine(21).split(QStringLiteral("||"));
    values[12] = QString(1'000'000, QLatin1Char('9')); // the inbound flag
    values[18] = QString(1'000'000, QLatin1Char('N')); // the remarks
    // Ten thousand extra fields after the 21.
    for (int extra = 0; extra < 10'000; ++extra)
        values.append(QStringLiteral("X"));
    const QStringList fields = FieldsOf(values.join(QStringLiteral("||")));
    // Only the first 21 fields come back, each within ReceivedFieldLimit for its position.
    QCOMPARE(fields.size(), 21);
    for (int field = 1; field <= 21; ++field)
        QVERIFY(fields.at(field - 1).size() <= ReceivedFieldLimit(field));
    // Field 21 stays empty, so the extra fields do not spill into it.
    QCOMPARE(fields.at(20), QString());

    auto table = NewTable();
    const ReceivedHandoff received = ReceiveHandoff(*table, fields, kMyIds, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::Stored);
    // FieldsCut reports that at least one field was shortened.
    QVERIFY(received.FieldsCut);
    QCOMPARE((*table)[received.Slot].Inbound, int16_t(0)); // a number of a thousand digits is no flag
    // The remarks are held at MaxHeldFieldCharacters.
    QCOMPARE((*table)[received.Slot].Notes, QString(MaxHeldFieldCharacters, QLatin1Char('N')));
}

// A received flight is held as a save and reload would give it back, and no
// field outgrows what the entry panel or a list line shows.
void TestHandoffRecords::receivedFieldsAreHeldAsSaved_data()
{
    QTest::addColumn<int>("field"); // of the HANDOFF line, from 1
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("cut");
    // 256 × 1024 = 262144 characters, far past any field limit.
    const QString huge(256 * 1024, QLatin1Char('N'));
    const QString limit(MaxHeldFieldCharacters, QLatin1Char('N'));
    // A TAB becomes a blank, and the change is not counted as a cut.
    QTest::newRow("TAB in the remarks") << 19 << "A\tB" << "A B" << false;
    // CR and LF each become a blank: "5020\r\n5030\n" is held as "5020  5030 ".
    QTest::newRow("line breaks in the route") << 14 << "5020\r\n5030\n" << "5020  5030 " << false;
    QTest::newRow("256 KiB of remarks") << 19 << huge << limit << true;
    QTest::newRow("long route") << 14 << huge << limit << true;
    QTest::newRow("remarks at the limit") << 19 << limit << limit << false;
    // The first point keeps 5 characters, origin and destination 9, the equipment 4.
    QTest::newRow("long first point") << 5 << "ABCDEFGH" << "ABCDE" << true;
    QTest::newRow("long origin and destination") << 17 << "EGLLCYYZXXXX" << "EGLLCYYZX" << true;
    QTest::newRow("long equipment") << 18 << "B744/H" << "B744" << true;
    QTest::newRow("long callsign") << 4 << huge << limit << true;
    QTest::newRow("sender with a line break") << 2 << "SHAN\rWICK" << "SHAN WICK" << false;
    QTest::newRow("long sender") << 2 << huge << limit << true;
    // A cut remarks field drops the | and everything after it.
    QTest::newRow("remarks cut where a | stands") << 19 << limit + "|" + huge << limit << true;
    // A lone | right after the limit is dropped without counting as a cut.
    QTest::newRow("remarks of the limit and a final |") << 19 << limit + "|" << limit << false;
}

void TestHandoffRecords::receivedFieldsAreHeldAsSaved()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, held);
    QFETCH(bool, cut);
    QStringList fields = HandoffLine(21).split(QStringLiteral("||"));
    // Field numbers start at 1 and list indexes at 0.
    fields[field - 1] = value;
    auto table = NewTable();
    const ReceivedHandoff received = ReceiveHandoff(*table, FieldsOf(fields.join(QStringLiteral("||"))), kMyIds, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::Stored);
    const FlightRecord &stored = (*table)[received.Slot];
    // Field 2, the sender, is held as the peer. Line fields from 4 on map to record positions 3
    // lower, so callsign field 4 is record position 1.
    const QString kept = field == 2 ? stored.HandoffPeer : RecordField(stored, field - 3);
    QCOMPARE(kept, held);
    // Every held field is within its FieldLimit and already in the form WritableField gives, as a
    // save and reload would leave it.
    for (int position = 1; position <= 19; ++position) {
        QVERIFY(RecordField(stored, position).size() <= FieldLimit(position));
        QCOMPARE(WritableField(RecordField(stored, position)), RecordField(stored, position));
    }
    // The history names the flight and its sender as names, and says once what was cut.
    QVERIFY(ReceivedHandoffLine(received).size() <= 2 * MaxShownNameCharacters + 20);
    // The cut line exists only when something was cut, and both lines stay within a bound set by
    // the shown name length.
    QCOMPARE(received.FieldsCut, cut);
    const QString cutLine = ReceivedHandoffCutLine(received);
    QCOMPARE(cutLine.isEmpty(), !cut);
    QVERIFY(cutLine.size() <= 2 * MaxShownNameCharacters + 60);
}

void TestHandoffRecords::fullTableIsReported()
{
    auto table = NewTable();
    // A callsign in every usable slot leaves no free slot.
    for (int slot = 0; slot < UsableSlots; ++slot)
        (*table)[slot].Callsign = QStringLiteral("F%1").arg(slot);
    const ReceivedHandoff received = ReceiveHandoff(*table, FieldsOf(HandoffLine(21)), kMyIds, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::TableFull);
    // The refusal names the flight and sender and says the table is full.
    QCOMPARE(ReceivedHandoffLine(received), QStringLiteral("UNABLE HANDOFF BAW1 FROM SHANWICK: FLIGHT TABLE FULL"));
    QVERIFY(!(*table)[1000].InUse());
}

void TestHandoffRecords::inboundField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("inbound");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("no number") << "x" << 0;
    QTest::newRow("empty") << "" << 0;
    // Leading blanks are skipped, and reading stops at the first character that is not part of a
    // number.
    QTest::newRow("leading blanks, trailing text") << "  1abc" << 1;
    // Halves round to even: 2.5 gives 2, and 1.5 gives 2.
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "1.5" << 2;
    QTest::newRow("16-bit top") << "32767" << 32767;
    // A value outside the 16-bit range gives 0, not the nearest end of the range.
    QTest::newRow("past the top") << "32768" << 0;
    QTest::newRow("16-bit bottom") << "-32768" << -32768;
    QTest::newRow("past the bottom") << "-32769" << 0;
    // An exponent too large to represent gives 0 as well.
    QTest::newRow("overflowing exponent") << "1e999" << 0;
}

void TestHandoffRecords::inboundField()
{
    QFETCH(QString, field);
    QFETCH(int, inbound);
    QCOMPARE(int(InboundField(field)), inbound);
}

void TestHandoffRecords::confirmMarksTheFlightSent_data()
{
    QTest::addColumn<int>("state"); // of the flight when it was sent
    QTest::addColumn<QString>("since"); // what became of its slot before the answer
    QTest::addColumn<bool>("marked");
    // Each state a flight may be sent from, crossed with five things that may happen to its slot
    // before the answer.
    for (const int state : {int(HandoffNone), int(HandoffPending), int(HandoffReceived)}) {
        const QByteArray kind = QByteArray::number(state);
        QTest::newRow("state " + kind + ", unchanged") << state << "" << true;
        QTest::newRow("state " + kind + ", reported on") << state << "report" << true;
        QTest::newRow("state " + kind + ", deleted") << state << "deleted" << false;
        QTest::newRow("state " + kind + ", the callsign stored again") << state << "stored again" << false;
        QTest::newRow("state " + kind + ", rewritten from outside") << state << "renewed" << false;
    }
}

// The answer lands on the flight sent, whatever its state, and on no other,
// though a flight of its callsign now holds the slot.
void TestHandoffRecords::confirmMarksTheFlightSent()
{
    QFETCH(int, state);
    QFETCH(QString, since);
    QFETCH(bool, marked);
    auto table = NewTable();
    // StoreFlight returns the FlightId of the flight stored in slot 3, which is what the answer
    // names.
    const FlightId sent = StoreFlight(*table, 3, SampleFlight(QStringLiteral("BAW1"), int16_t(state)));
    StoreFlight(*table, 8, SampleFlight(QStringLiteral("BAW1"), HandoffNone)); // a duplicate from an import
    // Editing a field in place keeps the same flight, so the answer still lands.
    if (since == QLatin1String("report"))
        (*table)[3].Wpt1 = QStringLiteral("5040");
    // Clearing, storing again or renewing each leave slot 3 with something the sent id no longer
    // matches, though the callsign may be the same.
    if (since == QLatin1String("deleted"))
        ClearFlightSlot(*table, 3);
    if (since == QLatin1String("stored again"))
        StoreFlight(*table, 3, SampleFlight(QStringLiteral("BAW1"), int16_t(state)));
    if (since == QLatin1String("renewed"))
        RenewFlight(*table, 3);
    const FlightTable before = *table;

    // ConfirmHandoff returns whether it marked the flight.
    QCOMPARE(ConfirmHandoff(*table, {sent, QStringLiteral("BAW1"), QStringLiteral("SHANWICK")}, kStamp), marked);
    // When marked, the flight is sent, its peer is the target and its time is kStamp. Otherwise
    // all three stay as before.
    QCOMPARE((*table)[3].HandoffState, marked ? int16_t(HandoffSent) : before[3].HandoffState);
    QCOMPARE((*table)[3].HandoffPeer, marked ? QStringLiteral("SHANWICK") : before[3].HandoffPeer);
    QCOMPARE((*table)[3].HandoffTime, marked ? kStamp : before[3].HandoffTime);
    // No other slot changes, the duplicate in slot 8 included.
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (slot != 3)
            QCOMPARE(RecordFields((*table)[slot]), RecordFields(before[slot]));
    }
    // No flight, or a slot outside the table, marks nothing.
    for (const FlightId &none : {FlightId{}, FlightId{-1, sent.serial}, FlightId{UsableSlots, sent.serial}})
        QVERIFY(!ConfirmHandoff(*table, {none, QStringLiteral("BAW1"), QStringLiteral("SHANWICK")}, kStamp));
}

void TestHandoffRecords::acceptPendingTransfers()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("P1"), HandoffPending);
    (*table)[1] = SampleFlight(QStringLiteral("S"), HandoffSent);
    (*table)[2] = SampleFlight(QStringLiteral("P2"), HandoffPending);
    (*table)[3].HandoffState = HandoffPending; // a free slot
    // Each pending flight in use becomes received, and the sent one stays sent.
    AcceptPendingTransfers(*table);
    QCOMPARE((*table)[0].HandoffState, HandoffReceived);
    QCOMPARE((*table)[1].HandoffState, HandoffSent);
    QCOMPARE((*table)[2].HandoffState, HandoffReceived);
    // Slot 3 is pending but free, and is left alone.
    QCOMPARE((*table)[3].HandoffState, HandoffPending);
}

// No QApplication is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestHandoffRecords)
#include "test_handoff_records.moc"
