// Sends every hostile or huge input of the window test to a console window
// through the loopback test server (offscreen, its timers running, each message
// box closed as soon as it is up, as a controller pressing Enter), with the
// console's own limits: a read may take 120 s in all and the dripping page
// drips a byte a second. Prints one line a case:
//   case=<name> stall_ms=<longest stall of the event loop> rss_rise_mib=<peak
//   memory over the memory before> outcome=<what the window ended with>
// and exits 1 when a case broke a bound (0.5 s, 64 MiB) or ended wrong.
// An argument runs only the cases whose names contain it. Build Release.

#include "event_loop_watch.h"
#include "form1.h"
#include "hostile_cases.h"
#include "mod_data.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr double MaxStallMs = 500;
constexpr double MaxRssRiseMiB = 64;
constexpr int CaseTimeoutMs = 150'000;

// Lets the window settle after it is made, so its start-up is not counted.
void Settle(int ms)
{
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(ms);
    while (wait.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    TestHttpServer server;
    qputenv("VARDEL_SERVICE_URL", server.url(HostileServicePath).toUtf8());
    const HostileTiming timing;

    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    closer.start(20);

    bool allHeld = true;
    for (const HostileCase &hostile : HostileCases(timing)) {
        if (!hostile.name.contains(only))
            continue;
        ResetUnidWaypoints();
        QFile::remove(QStringLiteral("quor.log"));
        Form1 form;
        form.show();
        PrepareForHostileInput(form, server, timing);
        hostile.prepare(form, server);
        Settle(300);
        const ActionCost cost = MeasureAction([&] { hostile.start(form, server); }, [&] { return hostile.done(form); },
                                              CaseTimeoutMs);
        const QString fault = cost.done ? hostile.fault(form) : QStringLiteral("not_handled_in_time");
        const bool held = fault.isEmpty() && cost.stallMs <= MaxStallMs && cost.rssRiseMiB <= MaxRssRiseMiB;
        allHeld = allHeld && held;
        std::printf("case=%s stall_ms=%.0f rss_rise_mib=%.1f outcome=%s\n", qPrintable(hostile.name), cost.stallMs,
                    cost.rssRiseMiB, qPrintable(fault.isEmpty() ? hostile.outcome : QStringLiteral("FAULT:") + fault));
        std::fflush(stdout);
    }
    return allHeld ? 0 : 1;
}
