#include "entry_logic.h"
#include "handoff.h"
#include "sample_flights.h"

#include <QtTest>
#include <memory>

namespace {

const QString kMe = QStringLiteral("VARDEL NORTH");
const QString kStamp = QStringLiteral("1234");

// A HANDOFF line of the given number of fields for BAW1 from SHANWICK to this console.
QString HandoffLine(int fields, const QString &field13 = QStringLiteral("0"))
{
    QStringList values{"HANDOFF", "SHANWICK", kMe, "BAW1", "5020", "1234", "350", "82", "5030", "1310", "5040",
                       "W",       field13,    "RTE", "C",  "ABCD", "EGLLCYYZ", "B744", "NOTE", "CZQX", ""};
    while (values.size() < fields)
        values.append(QString());
    return values.mid(0, fields).join(QStringLiteral("||"));
}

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
    void receivedFlightTakesFirstFreeSlot();
    void fullTableIsReported();
    void inboundField_data();
    void inboundField();
    void confirmMarksTheFlightSent();
    void acceptPendingTransfers();
};

// What one console sends, the other stores field for field, whatever the fields hold.
void TestHandoffRecords::messageCarriesTheFlightToItsTarget()
{
    FlightRecord flight = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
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
    const ReceivedHandoff received = ReceiveHandoff(*table, message, kMe, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::Stored);
    const FlightRecord &stored = (*table)[received.Slot];
    for (int position = 1; position <= 16; ++position) {
        const QString expected = WritableField(RecordField(flight, position));
        QCOMPARE(RecordField(stored, position), expected);
    }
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
    QCOMPARE(fields.at(2), QStringLiteral("SANTA|MARIA"));
    QCOMPARE(fields.at(19), QStringLiteral("CZQX"));
    QCOMPARE(HandoffRecordCallsign(HandoffRecord(flight)), QStringLiteral("BAW1"));
    QCOMPARE(HandoffSentLine(QStringLiteral("BAW1"), QStringLiteral("SHANWICK")),
             QStringLiteral("HANDOFF/BAW1/SHANWICK"));
}

void TestHandoffRecords::receiveHandoff_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("held"); // a callsign in slot 0, in state 3
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("history");

    QTest::newRow("21 fields") << HandoffLine(21) << "" << int(HandoffIntake::Stored) << "BAW1 received from SHANWICK";
    QTest::newRow("more fields, CR on the last") << HandoffLine(21) + "||x\r" << "" << int(HandoffIntake::Stored)
                                                 << "BAW1 received from SHANWICK";
    QTest::newRow("20 fields") << HandoffLine(20) << "" << int(HandoffIntake::Malformed) << "";
    QTest::newRow("callsign held, handed off earlier") << HandoffLine(21) << "BAW1" << int(HandoffIntake::CallsignHeld)
                                                       << "";
    QTest::newRow("held callsign compares case") << HandoffLine(21) << "baw1" << int(HandoffIntake::Stored)
                                                 << "BAW1 received from SHANWICK";
    QTest::newRow("empty callsign") << QString(HandoffLine(21)).replace("||BAW1||", "||||") << ""
                                    << int(HandoffIntake::CallsignHeld) << "";
    QTest::newRow("addressed to another facility")
        << QString(HandoffLine(21)).replace(kMe, "VARDEL SOUTH") << "" << int(HandoffIntake::OtherFacility)
        << "UNABLE HANDOFF BAW1 FROM SHANWICK: ADDRESSED TO VARDEL SOUTH";
}

void TestHandoffRecords::receiveHandoff()
{
    QFETCH(QString, line);
    QFETCH(QString, held);
    QFETCH(int, outcome);
    QFETCH(QString, history);
    auto table = NewTable();
    if (!held.isEmpty())
        (*table)[0] = SampleFlight(held, HandoffSent);
    const FlightTable before = *table;
    const QString unchanged = line;

    const ReceivedHandoff received = ReceiveHandoff(*table, line, kMe, kStamp);
    QCOMPARE(int(received.Outcome), outcome);
    QCOMPARE(ReceivedHandoffLine(received), history);
    QCOMPARE(line, unchanged);
    const int stored = held.isEmpty() ? 0 : 1;
    QCOMPARE((*table)[stored].Callsign, received.Outcome == HandoffIntake::Stored ? QStringLiteral("BAW1") : QString());
    if (received.Outcome != HandoffIntake::Stored)
        QCOMPARE(RecordFields((*table)[0]), RecordFields(before[0]));
}

void TestHandoffRecords::receivedFlightTakesFirstFreeSlot()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("A"), HandoffNone);
    (*table)[1].Notes = QStringLiteral("left by an import");
    (*table)[1].Lat = 47.0;
    (*table)[2] = SampleFlight(QStringLiteral("B"), HandoffNone);
    const ReceivedHandoff received = ReceiveHandoff(*table, HandoffLine(21, "1"), kMe, kStamp);
    QCOMPARE(received.Slot, 1);
    QCOMPARE((*table)[1].Notes, QStringLiteral("NOTE"));
    QCOMPARE((*table)[1].Inbound, int16_t(1));
    QCOMPARE((*table)[1].Lat, 47.0); // until the tick computes the position
}

void TestHandoffRecords::fullTableIsReported()
{
    auto table = NewTable();
    for (int slot = 0; slot < UsableSlots; ++slot)
        (*table)[slot].Callsign = QStringLiteral("F%1").arg(slot);
    const ReceivedHandoff received = ReceiveHandoff(*table, HandoffLine(21), kMe, kStamp);
    QCOMPARE(received.Outcome, HandoffIntake::TableFull);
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
    QTest::newRow("leading blanks, trailing text") << "  1abc" << 1;
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "1.5" << 2;
    QTest::newRow("16-bit top") << "32767" << 32767;
    QTest::newRow("past the top") << "32768" << 0;
    QTest::newRow("16-bit bottom") << "-32768" << -32768;
    QTest::newRow("past the bottom") << "-32769" << 0;
    QTest::newRow("overflowing exponent") << "1e999" << 0;
}

void TestHandoffRecords::inboundField()
{
    QFETCH(QString, field);
    QFETCH(int, inbound);
    QCOMPARE(int(InboundField(field)), inbound);
}

void TestHandoffRecords::confirmMarksTheFlightSent()
{
    auto table = NewTable();
    (*table)[3] = SampleFlight(QStringLiteral("BAW1"), HandoffReceived);
    (*table)[8] = SampleFlight(QStringLiteral("BAW1"), HandoffNone); // a duplicate from an import: opened last
    QCOMPARE(ConfirmHandoff(*table, QStringLiteral("BAW1"), QStringLiteral("SHANWICK"), kStamp), 8);
    QCOMPARE((*table)[8].HandoffState, HandoffSent);
    QCOMPARE((*table)[8].HandoffPeer, QStringLiteral("SHANWICK"));
    QCOMPARE((*table)[8].HandoffTime, kStamp);
    QCOMPARE((*table)[3].HandoffState, HandoffReceived);

    const FlightTable before = *table;
    QCOMPARE(ConfirmHandoff(*table, QStringLiteral("GONE"), QStringLiteral("SHANWICK"), kStamp), -1);
    QCOMPARE(ConfirmHandoff(*table, QString(), QStringLiteral("SHANWICK"), kStamp), -1);
    for (int slot = 0; slot < UsableSlots; ++slot)
        QCOMPARE(RecordFields((*table)[slot]), RecordFields(before[slot]));
}

void TestHandoffRecords::acceptPendingTransfers()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("P1"), HandoffPending);
    (*table)[1] = SampleFlight(QStringLiteral("S"), HandoffSent);
    (*table)[2] = SampleFlight(QStringLiteral("P2"), HandoffPending);
    (*table)[3].HandoffState = HandoffPending; // a free slot
    AcceptPendingTransfers(*table);
    QCOMPARE((*table)[0].HandoffState, HandoffReceived);
    QCOMPARE((*table)[1].HandoffState, HandoffSent);
    QCOMPARE((*table)[2].HandoffState, HandoffReceived);
    QCOMPARE((*table)[3].HandoffState, HandoffPending);
}

QTEST_APPLESS_MAIN(TestHandoffRecords)
#include "test_handoff_records.moc"
