#include "event_loop_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <malloc.h>

namespace {

constexpr int TickMs = 5;

// A "Name:   1234 kB" line of /proc/self/status, in KiB; 0 where there is none.
qint64 StatusKiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// From here on VmHWM counts from the present resident memory, with what
// earlier actions freed given back first, so it is not counted as room.
void ResetPeakMemory()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace

ActionCost MeasureAction(const std::function<void()> &action, const std::function<bool()> &done, int timeoutMs)
{
    ResetPeakMemory();
    const qint64 before = StatusKiB("VmRSS");
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(TickMs);
    bool started = false;
    QTimer::singleShot(0, [&] {
        started = true;
        action();
    });

    ActionCost cost;
    QElapsedTimer total;
    total.start();
    while (!(started && (cost.done = done())) && total.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents(); // whatever the end queued still counts
    longestGap = std::max(longestGap, sinceTick.elapsed());
    ticker.stop();
    cost.stallMs = double(std::max<qint64>(0, longestGap - TickMs));
    cost.rssRiseMiB = double(std::max<qint64>(0, StatusKiB("VmHWM") - before)) / 1024.0;
    return cost;
}
