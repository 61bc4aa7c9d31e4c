// Times the chart on a full table of 1000 flights in view, several in
// conflict: RedrawPlot followed by a synchronous repaint of the chart, with the
// clock 6 seconds on between redraws so that the flights move; and the whole
// main tick at a second that runs every job (0), six seconds after the
// redraw of second 54, with the window's pending events handled between ticks. Runs on the
// offscreen platform in a temporary working folder; prints medians.

#include "bench_timing.h"
#include "form1.h"
#include "mod_TimeZulu.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

constexpr int Repeats = 21;

// Flights along the parallels from 46N to 62N between 60W and 10W, over the
// whole chart, each on a parallel, level and leg of its own (one direction per
// level, so none meet); every fiftieth one shadows the flight before it.
void FillTable(FlightTable &table, const QDateTime &utc)
{
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> machPick(78, 86);
    std::uniform_int_distribution<int> pastMinutes(0, 15);
    constexpr int meridians[] = {60, 50, 40, 30, 20, 10};
    constexpr int levels = 13;
    constexpr int parallels = 17;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        FlightRecord &flight = table[slot];
        if (slot % 50 == 49) {
            flight = table[slot - 1];
        } else {
            const int level = slot % levels;
            const int latitude = 46 + slot / levels % parallels;
            const int leg = slot / (levels * parallels);
            const bool westbound = level % 2 == 0;
            const int from = westbound ? meridians[5 - leg] : meridians[leg];
            const int to = westbound ? meridians[4 - leg] : meridians[leg + 1];
            flight.Wpt1 = QStringLiteral("%1%2").arg(latitude).arg(from);
            flight.Wpt2 = QStringLiteral("%1%2").arg(latitude).arg(to);
            flight.Wpt1Z = ZuluStamp(utc.addSecs(-60 * pastMinutes(random)));
            flight.Wpt2Z = ZuluStamp(utc.addSecs(60 * 40));
            flight.FL = QString::number(290 + 10 * level);
            flight.Mach = QString::number(machPick(random));
            flight.Direction = westbound ? QStringLiteral("W") : QStringLiteral("E");
            flight.Eqpt = QStringLiteral("B744");
            flight.OrigDest = westbound ? QStringLiteral("EGLLKJFK") : QStringLiteral("KJFKEGLL");
        }
        flight.Callsign = QStringLiteral("FLT%1").arg(slot, 3, 10, QLatin1Char('0'));
    }
}

// Milliseconds of processor time the program spends on one run: on a busy
// machine the wall-clock time also counts the waits for a processor.
double CpuMilliseconds(const std::function<void()> &run)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    run();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

// Wall-clock and processor milliseconds of one run.
void Time(const std::function<void()> &run, std::vector<double> &wall, std::vector<double> &cpu)
{
    double wallMs = 0;
    cpu.push_back(CpuMilliseconds([&] { wallMs = Milliseconds(run); }));
    wall.push_back(wallMs);
}

int CountInView(const Form1 &form)
{
    int inView = 0;
    const QRect chart(QPoint(0, 0), form.picPlot->size());
    for (int slot = 0; slot < UsableSlots; ++slot)
        inView += form.DataTag(slot)->isVisible() && chart.contains(form.Flights[slot].PlotX, form.Flights[slot].PlotY);
    return inView;
}

int CountInConflict(const FlightTable &table)
{
    int inConflict = 0;
    for (int slot = 0; slot < UsableSlots; ++slot)
        inConflict += table[slot].ConflictCount > 0;
    return inConflict;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QDateTime local = PlainDateTime(QDate(2026, 5, 19), QTime(12, 0, 0));
    SetLocalClock([&local] { return local; });
    SetTimeZoneQuery([] { return TimeZoneInformation{}; });

    Form1 form;
    form.Timer1->stop();
    form.resize(1280, 900);
    form.show();
    QCoreApplication::processEvents();
    FillTable(form.Flights, ZuluTime());
    form.Timer1_Timer(); // lays the window out and runs every job once
    form.cmdMap_Click();
    form.picPlot->repaint();

    std::vector<double> redraws;
    std::vector<double> redrawsCpu;
    for (int i = 0; i < Repeats; ++i) {
        local = local.addSecs(6);
        form.UpdatePresentPositions();
        Time(
            [&] {
                form.RedrawPlot();
                form.picPlot->repaint();
            },
            redraws, redrawsCpu);
    }
    std::vector<double> ticks;
    std::vector<double> ticksCpu;
    for (int i = 0; i < Repeats; ++i) {
        // As in operation, the chart was last redrawn at second 54, and the window has shown it.
        local = PlainDateTime(local.date(), QTime(local.time().hour(), local.time().minute(), 54));
        form.Timer1_Timer();
        QCoreApplication::processEvents();
        local = local.addSecs(6);
        Time([&] { form.Timer1_Timer(); }, ticks, ticksCpu);
        QCoreApplication::processEvents();
    }
    std::printf("flights=%d redraw_ms=%.2f tick_ms=%.2f\n", UsableSlots, MedianOf(redraws), MedianOf(ticks));
    std::fprintf(stderr, "in view: %d, in conflict: %d; processor time: redraw_ms=%.2f tick_ms=%.2f\n",
                 CountInView(form), CountInConflict(form.Flights), MedianOf(redrawsCpu), MedianOf(ticksCpu));
    return 0;
}
