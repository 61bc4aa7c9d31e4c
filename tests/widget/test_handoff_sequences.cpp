#include "dev_service.h"
#include "network_test_support.h"
#include "sample_flights.h"
#include "support/test_http_server.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QUrl>
#include <QtTest>
#include <numeric>
#include <optional>

namespace {

const QString kUser = QStringLiteral("controller");
const QString kPassword = QStringLiteral("sequences");

// Every box answered OK.
class OkDialogs : public Dialogs
{
public:
    MsgAnswer Show(const QString &, MsgButtons, const QString &, MsgIcon) override { return MsgAnswer::Ok; }
};

struct Console {
    OkDialogs dialogs;
    std::unique_ptr<Form1> form;
    QString id;
    QStringList sends;                        // handoff requests the service has not taken yet
    QList<QPair<QString, QByteArray>> answers; // taken, their answers not yet delivered
    QHash<QString, QList<FlightId>> sentFlights; // the open flight of each request, in the order sent
};

QueryValues QueryOf(const QString &url)
{
    return DecodeQuery(QUrl(url).query(QUrl::FullyEncoded).toLatin1());
}

// What each slot holds, serial included.
QList<QStringList> Snapshot(const FlightTable &table)
{
    QList<QStringList> held;
    for (int slot = 0; slot < UsableSlots; ++slot)
        held.append(RecordFields(table[slot]) << QString::number(table[slot].Serial));
    return held;
}

} // namespace

// Random sequences of what two controllers and the service do, in every order
// a slow service allows: each late action lands on its own flight or on none,
// and once all is answered and relayed, every flight handed between the two
// consoles is held live (not as a sent copy) by exactly one of them.
class TestHandoffSequences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void randomSequences_data();
    void randomSequences();

private:
    void LogOn(Console &console, int trackRow);
    void KeepAlive(Console &console);
    void Step(Console &console, Console &other, int action);
    void Drain();
    void CheckOneLiveCopy();
    // A late action on the flight given: no other flight changes, nor that one once it has gone.
    void LandsOnItsOwn(Console &console, const FlightId &flight, const std::function<void()> &action);

    std::optional<ManualClock> m_clock;
    std::optional<WorkingFolder> m_folder;
    std::optional<TestHttpServer> m_server; // never answers: every request is taken by the test
    std::optional<ServiceUrlSetting> m_serviceUrl;
    std::optional<DevService> m_service;
    std::optional<QRandomGenerator> m_random;
    Console m_consoles[2];
    QSet<QString> m_relayed; // callsigns sent from one console to the other
    QSet<QString> m_deleted; // relayed callsigns a controller deleted somewhere: no longer anyone's to hold
    QList<FlightId> m_seen[2];  // flights once opened, for late clicks on lines shown before
    int m_step = 0;
};

void TestHandoffSequences::init()
{
    m_clock.emplace(PlainDateTime(QDate(2026, 12, 14), QTime(7, 0, 0)));
    m_folder.emplace(m_clock->Reader(), FiveHoursWest);
    m_server.emplace();
    m_serviceUrl.emplace(m_server->url(QStringLiteral("/Vardel/cgi-php/")));
    int token = 0;
    m_service.emplace(DevServiceConfig{kUser, kPassword, QStringLiteral("reports.txt")}, m_clock->Reader(),
                      [token]() mutable { return QStringLiteral("TOKEN%1").arg(++token); });
}

void TestHandoffSequences::cleanup()
{
    for (Console &console : m_consoles) {
        console.form.reset();
        console.sends.clear();
        console.answers.clear();
        console.sentFlights.clear();
    }
    m_relayed.clear();
    m_deleted.clear();
    m_seen[0].clear();
    m_seen[1].clear();
    m_service.reset();
    m_serviceUrl.reset();
    m_server.reset();
    m_folder.reset();
    m_clock.reset();
}

void TestHandoffSequences::LogOn(Console &console, int trackRow)
{
    console.form = ConsoleReadyToConnect(console.dialogs, kUser, kPassword, trackRow);
    Form1 &form = *console.form;
    form.cmdNetworkConnect_Click();
    const QString url = TakeRequest(form.adlPingServer);
    form.adlPingServer_Finished(CompleteRead(url, m_service->ClientService(QueryOf(url))));
    form.TimerServer_Timer();
    console.id = form.MyFacilityId;
    QVERIFY(form.Connected);
}

void TestHandoffSequences::KeepAlive(Console &console)
{
    Form1 &form = *console.form;
    form.TimerServer_Timer();
    const QStringList requests = form.adlPingServer->CurrentDownloads();
    QCOMPARE(requests.size(), 1);
    const QString url = TakeRequest(form.adlPingServer);
    form.adlPingServer_Finished(CompleteRead(url, m_service->ClientService(QueryOf(url))));
    form.TimerServer_Timer();
}

void TestHandoffSequences::LandsOnItsOwn(Console &console, const FlightId &flight, const std::function<void()> &action)
{
    const FlightTable &table = console.form->Flights;
    const QList<QStringList> before = Snapshot(table);
    const bool held = Holds(table, flight);
    action();
    const QList<QStringList> after = Snapshot(table);
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (held && slot == flight.slot)
            continue;
        QVERIFY2(after[slot] == before[slot],
                 qPrintable(QStringLiteral("step %1: slot %2 changed").arg(m_step).arg(slot)));
    }
}

void TestHandoffSequences::Step(Console &console, Console &other, int action)
{
    Form1 &form = *console.form;
    const int me = &console == &m_consoles[0] ? 0 : 1;
    QList<int> held;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (form.Flights[slot].InUse())
            held.append(slot);
    }
    switch (action) {
    case 0: { // a new clearance, perhaps of a callsign entered before
        form.cmdNew_Click();
        // N1 to N6 on VARDEL NORTH, S1 to S6 on VARDEL SOUTH: a callsign is entered on one console only.
        const QString prefix = console.id.section(QLatin1Char(' '), 1).left(1);
        form.txtFlightnum->setText(prefix + QString::number(m_random->bounded(1, 7)));
        form.cmdNewFlightPlan_Click();
        break;
    }
    case 1: // a line of a list chosen
        if (!held.isEmpty()) {
            const FlightId flight = IdOf(form.Flights, held[m_random->bounded(int(held.size()))]);
            form.OpenFlightRecord(flight);
            m_seen[me].append(flight);
        }
        break;
    case 2: { // a line shown long before chosen
        if (m_seen[me].isEmpty())
            break;
        const FlightId flight = m_seen[me][m_random->bounded(int(m_seen[me].size()))];
        LandsOnItsOwn(console, FlightId{}, [&] { form.OpenFlightRecord(flight); });
        break;
    }
    case 3: // a report on the open flight
        form.txtWPT1->setText(QStringLiteral("R%1").arg(m_step));
        form.txtNotes->setPlainText(QStringLiteral("REPORT %1").arg(m_step));
        LandsOnItsOwn(console, form.OpenFlight, [&] { form.cmdPositionReport_Click(); });
        break;
    case 4:
        form.cmdCancelNewFlightPlan_Click();
        break;
    case 5: { // DELETE of the open flight, or of the callsign typed
        QHash<uint64_t, QString> before;
        for (const int slot : held)
            before.insert(form.Flights[slot].Serial, form.Flights[slot].Callsign);
        form.cmdViewDelete_Click();
        for (auto flight = before.cbegin(); flight != before.cend(); ++flight) {
            bool kept = false;
            for (const int slot : held)
                kept = kept || form.Flights[slot].Serial == flight.key();
            if (!kept && m_relayed.contains(flight.value()))
                m_deleted.insert(flight.value());
        }
        break;
    }
    case 6: { // HANDOFF of the open flight, or of one opened for it, to the other console
        if (!Holds(form.Flights, form.OpenFlight)) {
            QList<int> live;
            for (const int slot : held) {
                if (form.Flights[slot].HandoffState != HandoffSent)
                    live.append(slot);
            }
            if (live.isEmpty())
                break;
            form.OpenFlightRecord(IdOf(form.Flights, live[m_random->bounded(int(live.size()))]));
        }
        const FlightId open = form.OpenFlight;
        const QString callsign = form.Flights[open.slot].Callsign;
        form.cmdHandoff_Click();
        const QList<QListWidgetItem *> target = form.listHandoff->findItems(other.id, Qt::MatchExactly);
        QCOMPARE(target.size(), 1);
        form.listHandoff->setCurrentItem(target.first());
        form.cmdHandoffOK_Click();
        if (form.adlHandoff->CurrentDownloads().isEmpty())
            break;
        const QString url = TakeRequest(form.adlHandoff);
        console.sends.append(url);
        console.sentFlights[url].append(open);
        m_relayed.insert(callsign);
        break;
    }
    case 7: // the service takes a send; its answer is on its way
        if (!console.sends.isEmpty()) {
            const QString url = console.sends.takeAt(m_random->bounded(int(console.sends.size())));
            console.answers.append({url, m_service->Handoff(QueryOf(url))});
        }
        break;
    case 8: { // an answer arrives, in any order
        if (console.answers.isEmpty())
            break;
        const auto answer = console.answers.takeAt(m_random->bounded(int(console.answers.size())));
        const FlightId sent = console.sentFlights[answer.first].takeFirst();
        LandsOnItsOwn(console, sent, [&] { form.adlHandoff_Finished(CompleteRead(answer.first, answer.second)); });
        break;
    }
    case 9: // a minute passes: both consoles keep alive and take what was relayed to them
        m_clock->Advance(61);
        KeepAlive(console);
        KeepAlive(other);
        break;
    default: { // a pending flight opened and accepted
        QList<int> pending;
        for (const int slot : held) {
            if (form.Flights[slot].HandoffState == HandoffPending)
                pending.append(slot);
        }
        if (pending.isEmpty())
            break;
        const FlightId flight = IdOf(form.Flights, pending[m_random->bounded(int(pending.size()))]);
        form.OpenFlightRecord(flight);
        LandsOnItsOwn(console, flight, [&] { form.lblHandoffData_Click(); });
        break;
    }
    }
}

// Every send taken and answered, every relayed line delivered.
void TestHandoffSequences::Drain()
{
    for (Console &console : m_consoles) {
        while (!console.sends.isEmpty())
            Step(console, console, 7);
        while (!console.answers.isEmpty())
            Step(console, console, 8);
    }
    m_clock->Advance(61);
    KeepAlive(m_consoles[0]);
    KeepAlive(m_consoles[1]);
}

void TestHandoffSequences::CheckOneLiveCopy()
{
    for (const QString &callsign : std::as_const(m_relayed)) {
        if (m_deleted.contains(callsign))
            continue;
        int live = 0;
        for (const Console &console : m_consoles) {
            for (int slot = 0; slot < UsableSlots; ++slot) {
                const FlightRecord &flight = console.form->Flights[slot];
                live += flight.Callsign == callsign && flight.HandoffState != HandoffSent ? 1 : 0;
            }
        }
        QVERIFY2(live == 1, qPrintable(QStringLiteral("step %1: %2 held live %3 times").arg(m_step).arg(callsign).arg(live)));
    }
}

void TestHandoffSequences::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestHandoffSequences::randomSequences()
{
    QFETCH(quint32, seed);
    m_random.emplace(seed);
    LogOn(m_consoles[0], 0);
    LogOn(m_consoles[1], 1);
    m_clock->Advance(61);
    KeepAlive(m_consoles[0]); // each now offers the other as a target
    constexpr int Steps = 200;
    constexpr int DrainEvery = 50;
    // How often each action comes, in the order of Step: handoffs, the service and lines chosen most.
    static const QList<int> weights{3, 4, 1, 3, 1, 1, 5, 4, 4, 3, 2};
    const int total = std::accumulate(weights.begin(), weights.end(), 0);
    for (m_step = 1; m_step <= Steps; ++m_step) {
        const int me = m_random->bounded(2);
        int draw = m_random->bounded(total);
        int action = 0;
        while (draw >= weights[action])
            draw -= weights[action++];
        Step(m_consoles[me], m_consoles[1 - me], action);
        if (QTest::currentTestFailed())
            return;
        if (m_step % DrainEvery == 0) {
            Drain();
            CheckOneLiveCopy();
            if (QTest::currentTestFailed())
                return;
        }
    }
}

QTEST_MAIN(TestHandoffSequences)
#include "test_handoff_sequences.moc"
