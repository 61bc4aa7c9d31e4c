/*
 * Drives the track-message part of the main form through its public slots, then checks the stored
 * lines, the text view, the history list, the menu items and the pixels left on the plot layer.
 * Each test builds its form with MakeForm, which sends page fetches to a local test server and
 * sets the chart to the fixed size that the expected pixel positions assume. Reads are either
 * built by Read and passed to adlNAT_Finished, or fetched for real and awaited through the
 * Finished signal. The working folder takes its time from m_now, so a test moves the clock by
 * changing that field.
 */
#include "async_download.h"
#include "ctl_async_download.h"
#include "form1.h"
#include "form1_test_support.h"
#include "scripted_dialogs.h"
#include "shown_text.h"
#include "test_http_server.h"

#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

// The track message in the window: the page read through adlNAT_Finished, the
// menu items, the text view, and the tracks that PlotNatTracks draws.
class TestNatWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedAndShown_data();
    void storedAndShown();
    void unfinishedReadChangesNothing();
    void drawnTracks_data();
    void drawnTracks();
    void savedPageDrawn();
    void plotFddSwitch();
    void viewText();
    void downloadOncePerHour();
    void fetchFromServer();
    void plotBeforeFirstMessageFetches();

private:
    // Builds a form that fetches from this test's server and uses the test chart; each test owns
    // its form and drops it when the test ends.
    std::unique_ptr<Form1> MakeForm();

    // Built in init with a clock lambda that reads m_now, so a later change to m_now moves the
    // time the form sees, as downloadOncePerHour relies on.
    std::optional<WorkingFolder> m_folder;
    QDateTime m_now;
    // Reset in init so that no scripted answers carry over from one test to the next.
    ScriptedDialogs m_dialogs;
    // A new server for each test, so requestTargets lists only the requests of the current test.
    std::unique_ptr<TestHttpServer> m_server;
};

namespace {

// A chart of 10 pixels a degree each way: X = (lon + 63) * 10, Y = (65 - lat) * 10.
const QSize ChartSize(580, 210);
constexpr QRgb Blue = 0x0000FF; // compared without alpha

void UseTestChart(Form1 &form)
{
    // Sets both the widget and the plot layer to ChartSize, with a null background image; the
    // expected segment and letter positions in these tests assume this size.
    form.picPlot->resize(ChartSize);
    form.PlotLayer.SetBackground(QImage(), ChartSize);
}

QByteArray SavedPage()
{
    QFile file(QStringLiteral(VARDEL_FIXTURES_DIR "/nat_page.html"));
    // A fixture that cannot be opened gives an empty body instead of an error, so the tests that
    // use it fail on their line counts.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AsyncReadRecord Read(const QByteArray &body, int32_t status = AsyncStatusComplete)
{
    // Builds the record that adlNAT_Finished is given: a fixed address, the given status (complete
    // unless a caller says otherwise) and the body with its byte count.
    AsyncReadRecord x;
    x.PropertyName = QStringLiteral("http://127.0.0.1/nat.html");
    x.StatusCode = status;
    x.Value = body;
    x.BytesRead = int32_t(body.size());
    return x;
}

QStringList Repeated(const QString &line, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines.append(line);
    return lines;
}

QStringList Stored(const Form1 &form)
{
    // NatTrackLines is copied whole and its trailing empty entries are dropped, so unused slots
    // after the last kept line do not count, while an empty entry between kept lines would.
    QStringList lines(form.NatTrackLines.begin(), form.NatTrackLines.end());
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Shown(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

bool BlueNear(const QImage &image, QPoint centre, int radius)
{
    // Scans the square of side 2 * radius + 1 around centre; valid() skips positions off the
    // image, so a centre near an edge is allowed.
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == Blue)
                return true;
        }
    }
    return false;
}

double DistanceToSegment(QPoint p, const QLine &s)
{
    const QPointF a = s.p1(), b = s.p2(), d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    // t is where the perpendicular from p meets the segment, clamped to its ends; a zero-length
    // segment gives t = 0, so the distance to its one point. Example: p = (380, 51) against (430,
    // 50)-(330, 50) gives d = (-100, 0), t = 5000 / 10000 = 0.5, nearest point (380, 50) and
    // distance 1.
    const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(QPointF(p) - a, d) / length2, 0.0, 1.0);
    const QPointF offset = QPointF(p) - (a + t * d);
    return std::hypot(offset.x(), offset.y());
}

// What a track drawing left on the chart, checked against the segments and
// letter places expected: every blue pixel on an expected segment, every
// segment dotted over at least a third of its length, every white or grey
// (smoothed text) pixel in a letter's box below and right of its point, and a
// letter in every box.
void CheckDrawing(const QImage &image, const QList<QLine> &segments, const QList<QPoint> &letters)
{
    QList<int> bluePerSegment(segments.size(), 0);
    QList<int> whitePerLetter(letters.size(), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (pixel == Blue) {
                bool onSegment = false;
                for (int s = 0; s < segments.size(); ++s) {
                    // A pixel within 1.0 of several segments counts for each of them, so one pixel
                    // where two segments meet serves both.
                    if (DistanceToSegment({x, y}, segments[s]) <= 1.0) {
                        ++bluePerSegment[s];
                        onSegment = true;
                    }
                }
                QVERIFY2(onSegment, qPrintable(QStringLiteral("stray blue pixel at %1,%2").arg(x).arg(y)));
            } else if (qRed(pixel) > 0 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) {
                bool inBox = false;
                for (int l = 0; l < letters.size(); ++l) {
                    // The box is 20 by 20 pixels with the letter's point at its top-left corner.
                    if (QRect(letters[l], QSize(20, 20)).contains(x, y)) {
                        ++whitePerLetter[l];
                        inBox = true;
                    }
                }
                QVERIFY2(inBox, qPrintable(QStringLiteral("stray white pixel at %1,%2").arg(x).arg(y)));
            }
        }
    }
    for (int s = 0; s < segments.size(); ++s) {
        const QLine &line = segments[s];
        // The length is the larger of the x and y extents, the number of pixels in a one-pixel
        // line; for (430, 50)-(330, 50) it is 100, so at least 34 blue pixels must lie within 1.0
        // of it.
        const int length = std::max(std::abs(line.dx()), std::abs(line.dy()));
        QVERIFY2(bluePerSegment[s] * 3 >= length, qPrintable(QStringLiteral("segment %1 not drawn").arg(s)));
    }
    for (int l = 0; l < letters.size(); ++l)
        QVERIFY2(whitePerLetter[l] > 0, qPrintable(QStringLiteral("letter %1 not drawn").arg(l)));
}

} // namespace

void TestNatWindow::init()
{
    // A fixed local time, so every test starts the hourly download check from the same moment.
    m_now = PlainDateTime(QDate(2026, 12, 14), QTime(17, 30, 0));
    m_folder.emplace([this] { return m_now; }, FiveHoursWest);
    m_dialogs = ScriptedDialogs();
    m_server = std::make_unique<TestHttpServer>();
}

void TestNatWindow::cleanup()
{
    m_server.reset();
    m_folder.reset();
}

std::unique_ptr<Form1> TestNatWindow::MakeForm()
{
    auto form = NewForm(m_dialogs, [] { return 0.5; }, [] {});
    // Fetches go to the test's own server, never out.
    form->NatPageHost = m_server->url(QStringLiteral("/nat.html"));
    // The chart is sized after the form is built; a later Timer1_Timer tick can resize it again,
    // which is why plotFddSwitch calls UseTestChart a second time.
    UseTestChart(*form);
    return form;
}

void TestNatWindow::storedAndShown_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("shown");

    // With no final line break the unfinished last line is dropped, so only the first of the two
    // track lines is kept.
    QTest::newRow("no line break at the end") << QByteArray("A ERAKA 6020\nB GOMUP 5920")
                                              << QStringList{"A ERAKA 6020"};
    // The expected rows keep a line whose first character is followed by a space or by the line
    // end, and drop lines whose first word is longer, like HEADER, and lines that start with a
    // blank.
    QTest::newRow("a lone letter") << QByteArray("HEADER\nA\n") << QStringList{"A"};
    QTest::newRow("leading blank") << QByteArray(" A ERAKA 6020\n") << QStringList{};
    // The CR goes with the line end, and the blank line between the two tracks is not stored.
    QTest::newRow("CR LF line ends") << QByteArray("A ERAKA 6020\r\n\r\nB GOMUP 5920\r\n")
                                     << QStringList{"A ERAKA 6020", "B GOMUP 5920"};
    QTest::newRow("empty body") << QByteArray() << QStringList{};
    // One line of every byte value except line feed and space; it starts with byte 0 followed by
    // byte 1, so it is not kept. It is followed by a line of byte 0 alone and a line of byte 0xFF
    // then " X", and both of those are kept, each byte read as one character.
    QByteArray binary;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\n' && byte != ' ')
            binary.append(char(byte));
    }
    binary.append("\n\0\n\xFF X\n", 8);
    QTest::newRow("binary bytes") << binary << QStringList{QString(QChar(0)), QString::fromUtf8("\u00FF X")};
    // 4 << 20 is 4,194,304 X characters after the track prefix: the store keeps the line whole,
    // while the text view gets it cut by CutText.
    const QString huge = QStringLiteral("A ERAKA 6020 ") + QString(4 << 20, QLatin1Char('X'));
    QTest::newRow("one huge line") << (huge.toLatin1() + '\n') << QStringList{huge};
    // The same line without its line end is dropped, like any unfinished last line.
    QTest::newRow("one huge unfinished line") << huge.toLatin1() << QStringList{};
    // 10,000 lines are more than the 101 kept, so this row also checks the history line that
    // reports the count.
    QTest::newRow("10,000 one-letter lines") << QByteArray("A\n").repeated(10000) << Repeated("A", 10000);
}

// Elements 0 to 100 hold the first track lines, and the text shows them, cut to
// what a text box takes; lines past the 101st are counted in one history line;
// the window stays usable after the chart has been drawn from them.
void TestNatWindow::storedAndShown()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, shown);
    const auto form = MakeForm();
    form->adlNAT_Finished(Read(page));
    QCOMPARE(Stored(*form), shown.mid(0, 101));
    QCOMPARE(form->txtNATS->toPlainText(), CutText(Shown(shown.mid(0, 101)), MaxTextBoxCharacters));
    // Only history lines with this prefix are compared, so other lines added by the load do not
    // matter; the expected line names the total, 10,000 in the last row.
    const QStringList told = ListLines(form->listHistory).filter(QStringLiteral("MESG/ NAT message of"));
    const QStringList expectedTold{
        QStringLiteral("MESG/ NAT message of %1 track lines, the first 101 kept").arg(shown.size())};
    QCOMPARE(told, shown.size() > 101 ? expectedTold : QStringList{});
    QCOMPARE(form->NatLoaded, !shown.isEmpty());
    // Drawing and a Timer1_Timer tick must both finish on every row, including the 4 MiB line and
    // the rows with nothing kept; the view item is compared after the tick.
    form->PlotNatTracks();
    form->Timer1_Timer();
    QCOMPARE(form->mnuNATSView->isEnabled(), !shown.isEmpty());
}

void TestNatWindow::unfinishedReadChangesNothing()
{
    const auto form = MakeForm();
    form->adlNAT_Finished(Read("A ERAKA 6020\n"));
    // Statuses other than AsyncStatusComplete leave the earlier message in place, in both the
    // store and the text view.
    for (int32_t status : {0, 3, 5, 7}) {
        form->adlNAT_Finished(Read("B GOMUP 5920\nC SUNOT 5820\n", status));
        QCOMPARE(Stored(*form), QStringList{"A ERAKA 6020"});
        QCOMPARE(form->txtNATS->toPlainText(), Shown({"A ERAKA 6020"}));
    }
    // A message read in full with no track line empties both; the items stay usable.
    form->adlNAT_Finished(Read("NO TRACKS TODAY\n"));
    QCOMPARE(Stored(*form), QStringList{});
    QCOMPARE(form->txtNATS->toPlainText(), QString());
    // NatLoaded stays set after a message with no track lines, although in storedAndShown a first
    // message with none leaves it false.
    QVERIFY(form->NatLoaded);
}

void TestNatWindow::drawnTracks_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QList<QLine>>("segments");
    QTest::addColumn<QList<QPoint>>("letters");

    // JANJO does not resolve, and one resolved point draws neither a segment nor a letter.
    QTest::newRow("one resolved point") << QByteArray() << QByteArray("A 6020 JANJO\n") << QList<QLine>{}
                                        << QList<QPoint>{};
    QTest::newRow("a lone letter") << QByteArray() << QByteArray("A\n") << QList<QLine>{} << QList<QPoint>{};
    // Traced through the chart formula with the second number as degrees west: 6020 is (430, 50),
    // 6030 is (330, 50) and 61/40 is (230, 40), and the letter sits at the first point.
    QTest::newRow("three resolved points")
        << QByteArray() << QByteArray("A 6020 6030 61/40\n")
        << QList<QLine>{{430, 50, 330, 50}, {330, 50, 230, 40}} << QList<QPoint>{{430, 50}};
    // The unresolved middle point is skipped, and the line joins 6020 directly to 6040 at (230,
    // 50).
    QTest::newRow("unresolved point in the middle")
        << QByteArray() << QByteArray("B 6020 5530/30 6040\n") << QList<QLine>{{430, 50, 230, 50}}
        << QList<QPoint>{{430, 50}};
    // The blank CR LF line after the track does not lose 6030, its last point.
    QTest::newRow("CR LF: the last point kept")
        << QByteArray() << QByteArray("C 6020 6030\r\n\r\n") << QList<QLine>{{430, 50, 330, 50}}
        << QList<QPoint>{{430, 50}};
    // The letter is word 1, the eighteen 6020s are words 2 to 19, 6030 is word 20 and 5030 is the
    // 21st, which is not drawn; the repeated 6020s all stay on the first point.
    QTest::newRow("words after the twentieth")
        << QByteArray() << QByteArray("D") + QByteArray(" 6020").repeated(18) + " 6030 5030\n"
        << QList<QLine>{{430, 50, 330, 50}} << QList<QPoint>{{430, 50}};
    // The 101st line, F, is stored (elements 0 to 100) but not drawn, so drawing stops after 100
    // lines; the 100 E lines all fall on one segment.
    QTest::newRow("the 101st line is not drawn")
        << QByteArray() << QByteArray("E 6020 6030\n").repeated(100) + "F 5020 5030\n"
        << QList<QLine>{{430, 50, 330, 50}} << QList<QPoint>{{430, 50}};
    // Every line has the same length, so ten.size() * 8 / 10 cuts exactly after the eighth: each
    // "G 5020 5030\n" is 12 bytes, 120 in all, and the first 96 bytes hold latitudes 50 to 57.
    QByteArray ten;
    for (int lat = 50; lat < 60; ++lat)
        ten += "G " + QByteArray::number(lat) + "20 " + QByteArray::number(lat) + "30\n";
    QList<QLine> eight;
    QList<QPoint> eightLetters;
    for (int lat = 50; lat < 58; ++lat) {
        const int y = (65 - lat) * 10;
        eight.append({430, y, 330, y});
        eightLetters.append({430, y});
    }
    // The shorter second message must replace the first one whole, so nothing may be drawn for
    // latitudes 58 and 59 from before.
    QTest::newRow("ten lines, then eight") << ten << ten.left(ten.size() * 8 / 10) << eight << eightLetters;
}

void TestNatWindow::drawnTracks()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, page);
    QFETCH(QList<QLine>, segments);
    QFETCH(QList<QPoint>, letters);
    const auto form = MakeForm();
    if (!before.isEmpty()) {
        form->adlNAT_Finished(Read(before));
        form->PlotNatTracks();
    }
    form->adlNAT_Finished(Read(page));
    QVERIFY(form->NatLoaded);
    // The layer is cleared so that only this call's drawing is checked, not what an earlier load
    // or draw left on it.
    form->PlotLayer.Clear();
    form->PlotNatTracks();
    CheckDrawing(form->PlotLayer.Image(), segments, letters);
    QCOMPARE(m_server->requestTargets(), QStringList{}); // a loaded message is drawn, not fetched again
}

// The saved page on the chart: unknown fixes and 5530/20 points left out.
void TestNatWindow::savedPageDrawn()
{
    const auto form = MakeForm();
    form->adlNAT_Finished(Read(SavedPage()));
    // The saved page gives ten track lines.
    QCOMPARE(Stored(*form).size(), 10);
    form->PlotNatTracks();
    const QStringList lines = ListLines(form->listHistory);
    QStringList unidentified;
    for (const QString &line : lines) {
        // Only the text after the marker is kept, so the unresolved names are compared in the
        // order they were reported.
        if (line.contains(QStringLiteral(" UNID WPT ")))
            unidentified.append(line.section(QStringLiteral(" UNID WPT "), 1));
    }
    QCOMPARE(unidentified, QStringList({"JANJO", "5530/20", "5630/30", "5630/40", "5530/50", "5030/50", "5130/40",
                                        "5230/30", "5230/20"}));
    // Track E goes straight from ETARI (480,95) to OYSTR (80,111), not through 5630/30 (330,85).
    const QImage image = form->PlotLayer.Image();
    // (280, 103) is the midpoint of ETARI (480, 95) and OYSTR (80, 111), checked within 2 pixels.
    QVERIFY(BlueNear(image, {280, 103}, 2));
    QVERIFY(!BlueNear(image, {330, 85}, 4));
    form->PlotLayer.Clear();
    form->PlotNatTracks(); // unresolved names are reported once only
    QCOMPARE(ListLines(form->listHistory), lines);
}

void TestNatWindow::plotFddSwitch()
{
    const auto form = MakeForm();
    form->adlNAT_Finished(Read("A 6020 6030\n"));
    // With a message loaded, the item is enabled after a tick.
    form->Timer1_Timer();
    QVERIFY(form->mnuNATSFDDDisplay->isEnabled());
    UseTestChart(*form); // the tick's layout sized the chart to the window
    form->mnuNATSFDDDisplay->trigger();
    QVERIFY(form->mnuNATSFDDDisplay->isChecked());
    QVERIFY(ListLines(form->listHistory).last().endsWith(QStringLiteral("MESG/ NAT graphical display is on")));
    // Adding the line also selects it, so the newest history line is the current row.
    QCOMPARE(form->listHistory->currentRow(), form->listHistory->count() - 1);
    form->RedrawPlot();
    // With the display on, a redraw shows the loaded track: 6020 to 6030 as (430, 50)-(330, 50),
    // with the letter at the first point.
    CheckDrawing(form->PlotLayer.Image(), {{430, 50, 330, 50}}, {{430, 50}});
    form->mnuNATSFDDDisplay->trigger();
    QVERIFY(!form->mnuNATSFDDDisplay->isChecked());
    QVERIFY(ListLines(form->listHistory).last().endsWith(QStringLiteral("MESG/ NAT graphical display is off")));
    form->RedrawPlot();
    // With the display off, the same redraw leaves no blue pixels and no letter pixels.
    CheckDrawing(form->PlotLayer.Image(), {}, {});
}

void TestNatWindow::viewText()
{
    const auto form = MakeForm();
    // A fixed size, so the geometry of the text view can be compared with Frame1 and the central
    // widget.
    form->resize(1200, 800);
    form->mnuNATSView_Click();
    QVERIFY(!form->txtNATS->isHidden());
    QCOMPARE(form->txtNATS->geometry(),
             QRect(0, 0, form->Frame1->width(), form->centralWidget()->height()));
    // Qt moves a raised widget to the end of its parent's children, so being last means the view
    // was raised.
    QCOMPARE(form->centralWidget()->children().last(), form->txtNATS); // in front of the lists
    form->mnuNATSView_Click();
    QVERIFY(form->txtNATS->isHidden());
}

// Download is ticked and disabled by its click and fetches once until the hourly re-arm.
void TestNatWindow::downloadOncePerHour()
{
    const auto form = MakeForm();
    // The fetch goes through the real test server, so each test waits for Finished through the
    // spy.
    QSignalSpy finished(form->adlNAT, &ctl_AsyncDownload::Finished);
    form->mnuNATSDownload->trigger();
    QVERIFY(form->mnuNATSDownload->isChecked());
    QVERIFY(!form->mnuNATSDownload->isEnabled());
    form->mnuNATSDownload_Click(); // a click while ticked does nothing
    QVERIFY(finished.wait());
    // Only one request, although the item was triggered and then clicked.
    QCOMPARE(m_server->requestTargets(), QStringList{"/nat.html"});
    // An hour later by m_now, which the working folder's clock reads, so the next tick sees the
    // hour has passed.
    m_now = m_now.addSecs(3600);
    form->Timer1_Timer();
    QVERIFY(form->mnuNATSDownload->isEnabled());
    form->mnuNATSDownload->trigger();
    QVERIFY(finished.wait());
    // Both fetches together make two requests, so each trigger fetched exactly once.
    QCOMPARE(m_server->requestTargets().size(), 2);
}

// The page from the server fills the window; a later failed read leaves it as it was.
void TestNatWindow::fetchFromServer()
{
    const auto form = MakeForm();
    QSignalSpy finished(form->adlNAT, &ctl_AsyncDownload::Finished);
    TestHttpReply page;
    page.body = SavedPage();
    // The server now answers /nat.html with the saved page.
    m_server->setReply(QStringLiteral("/nat.html"), page);
    form->StartNatDownload();
    QVERIFY(finished.wait());
    // The first argument of the signal is the read record that was delivered.
    QCOMPARE(finished.last().at(0).value<AsyncReadRecord>().StatusCode, AsyncStatusComplete);
    QCOMPARE(Stored(*form).size(), 10);
    QCOMPARE(Stored(*form).first(), QStringLiteral("A ERAKA 60/20 61/30 61/40 61/50 VIBDI LOMTA"));
    const QString text = form->txtNATS->toPlainText();

    TestHttpReply forbidden;
    forbidden.status = 403;
    forbidden.reason = "Forbidden";
    // The refused reply carries a track line in its body, so an unchanged store shows that the
    // body of a failed read is not used.
    forbidden.body = "A ERAKA 6020\n";
    m_server->setReply(QStringLiteral("/nat.html"), forbidden);
    form->StartNatDownload();
    QVERIFY(finished.wait());
    QVERIFY(finished.last().at(0).value<AsyncReadRecord>().StatusCode != AsyncStatusComplete);
    QCOMPARE(Stored(*form).size(), 10);
    QCOMPARE(form->txtNATS->toPlainText(), text);
}

// Plot FDD before any message: the redraw asks for the page and draws nothing.
void TestNatWindow::plotBeforeFirstMessageFetches()
{
    const auto form = MakeForm();
    QSignalSpy finished(form->adlNAT, &ctl_AsyncDownload::Finished);
    // Nothing has been loaded yet, so this call draws nothing and starts a fetch, which the spy
    // then waits for.
    form->PlotNatTracks();
    CheckDrawing(form->PlotLayer.Image(), {}, {});
    QVERIFY(finished.wait());
    // Exactly one request, made to the page address that MakeForm set.
    QCOMPARE(m_server->requestTargets(), QStringList{"/nat.html"});
}

QTEST_MAIN(TestNatWindow)
#include "test_nat_window.moc"
