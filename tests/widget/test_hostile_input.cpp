#include "event_loop_watch.h"
#include "hostile_cases.h"
#include "network_test_support.h"
#include "scripted_dialogs.h"

#include <QtTest>
#include <optional>

// Hostile and huge inputs through the window's own procedures: each ends
// capped or refused, told once, with nothing held before lost. The costs are
// printed, not asserted (tools/bench_hostile checks them in a Release build).
class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowHolds_data();
    void windowHolds();

private:
    std::optional<WorkingFolder> m_folder;
    std::optional<TestHttpServer> m_server;
    ScriptedDialogs m_dialogs;
};

namespace {

// Short enough for a test run, long enough for 16 MiB to pass on a busy
// machine under the sanitizers; the drip still well inside the no-data time-out,
// and the headers of every other case well inside their bound.
const HostileTiming TestTiming{8000, 100, 2000};

} // namespace

void TestHostileInput::init()
{
    m_folder.emplace([] { return PlainDateTime(QDate(2026, 12, 14), QTime(17, 30, 0)); }, FiveHoursWest);
    m_server.emplace();
    qputenv("VARDEL_SERVICE_URL", m_server->url(HostileServicePath).toUtf8());
    m_dialogs = ScriptedDialogs();
}

void TestHostileInput::cleanup()
{
    qunsetenv("VARDEL_SERVICE_URL");
    m_server.reset();
    m_folder.reset();
}

void TestHostileInput::windowHolds_data()
{
    QTest::addColumn<int>("index");
    const QList<HostileCase> cases = HostileCases(TestTiming);
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases[i].name)) << i;
}

void TestHostileInput::windowHolds()
{
    QFETCH(int, index);
    const HostileCase hostile = HostileCases(TestTiming).at(index);
    const auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    StopTimers(*form);
    PrepareForHostileInput(*form, *m_server, TestTiming);
    hostile.prepare(*form, *m_server);
    m_dialogs.Answers = QList<MsgAnswer>(hostile.boxes, MsgAnswer::Ok);

    const ActionCost cost = MeasureAction([&] { hostile.start(*form, *m_server); }, [&] { return hostile.done(*form); },
                                          30'000);

    QVERIFY(cost.done);
    const QString fault = hostile.fault(*form);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(m_dialogs.AskedBoxes.size(), hostile.boxes); // a box that tells is shown once
    qInfo("%s: stall %.0f ms, RSS rise %.1f MiB (sanitizer build)", qPrintable(hostile.name), cost.stallMs,
          cost.rssRiseMiB);
}

QTEST_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
