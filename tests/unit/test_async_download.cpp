/*
 * Runs AsyncDownload against TestHttpServer on the loopback interface and checks the records that
 * its Finished and Progress signals carry. init builds a fresh QNetworkAccessManager, server and
 * AsyncDownload for every test, and cleanup deletes them, the reads first. Data-driven tests give
 * each row a TestHttpReply and the status text the read must end with, and FinishedRecord waits
 * for the signal and unpacks its record. Each test sets caps and time-outs small, so hostile
 * replies end within a second or so.
 */
#include "async_download.h"
#include "test_http_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using Mode = TestHttpReply::Mode;

class TestAsyncDownload : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readPercent_data();
    void readPercent();
    void completeRead();
    void failedReads_data();
    void failedReads();
    void hostileBodies_data();
    void hostileBodies();
    void headerFieldLimit_data();
    void headerFieldLimit();
    void redirectFollowed_data();
    void redirectFollowed();
    void redirectRule_data();
    void redirectRule();
    void refusedRedirect_data();
    void refusedRedirect();
    void progressOfASlowBody();
    void secondDownloadOfPendingUrl();
    void downloadFromInsideFinished();
    void cancelOfUnknownUrlChangesNothing();
    void endingCancelsOldestFirst();

private:
    // Waits until the reads have raised Finished n times and returns the n-th record.
    AsyncReadRecord FinishedRecord(QSignalSpy &finished, int n = 1);

    QNetworkAccessManager *m_reader = nullptr;
    TestHttpServer *m_server = nullptr;
    AsyncDownload *m_reads = nullptr;
};

void TestAsyncDownload::init()
{
    m_reader = new QNetworkAccessManager(this);
    m_server = new TestHttpServer(this);
    m_reads = new AsyncDownload(m_reader, this);
}

void TestAsyncDownload::cleanup()
{
    // m_reads goes first because it was built on m_reader. endingCancelsOldestFirst may already
    // have deleted it and set it to null, and delete ignores null.
    delete m_reads;
    delete m_server;
    delete m_reader;
}

AsyncReadRecord TestAsyncDownload::FinishedRecord(QSignalSpy &finished, int n)
{
    // On time-out a default record comes back, so the caller's comparisons fail instead of at()
    // reaching past the spy's list. n counts from 1, and the record is the signal's first
    // argument.
    if (!QTest::qWaitFor([&] { return finished.count() >= n; }, 10'000))
        return {};
    return finished.at(n - 1).at(0).value<AsyncReadRecord>();
}

void TestAsyncDownload::readPercent_data()
{
    QTest::addColumn<int>("bytesRead");
    QTest::addColumn<int>("bytesMax");
    QTest::addColumn<float>("percent");
    QTest::newRow("a quarter") << 300 << 1200 << 25.0f;
    QTest::newRow("all") << 1200 << 1200 << 100.0f;
    // An unknown size (-1) and a size of 0 must both give 0 rather than a negative or undefined
    // percent.
    QTest::newRow("size unknown") << 300 << -1 << 0.0f;
    QTest::newRow("size zero") << 0 << 0 << 0.0f;
    // The comparison is done in float, so the result must equal 100.0 / 3.0 rounded once to single
    // precision.
    QTest::newRow("a third, single precision") << 1 << 3 << float(100.0 / 3.0);
}

void TestAsyncDownload::readPercent()
{
    QFETCH(int, bytesRead);
    QFETCH(int, bytesMax);
    QFETCH(float, percent);
    QCOMPARE(ReadPercent(bytesRead, bytesMax), percent);
}

void TestAsyncDownload::completeRead()
{
    QByteArray body;
    for (int i = 0; i < 256; ++i)
        body += char(i); // every byte value, unconverted
    m_server->setReply(QStringLiteral("/page"), TestHttpReply::Ok(body));
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);
    const QString url = m_server->url(QStringLiteral("/page?a=1"));

    // The test expects false for a new URL, with the URL listed as pending at once, before any
    // request has gone out.
    QCOMPARE(m_reads->Download(url), false);
    QCOMPARE(m_reads->CurrentDownloads(), QStringList{url});
    QCOMPARE(finished.count(), 0); // nothing before the event loop runs
    const AsyncReadRecord x = FinishedRecord(finished);

    // PropertyName is the URL as it was passed, query included, and the server saw the same
    // target.
    QCOMPARE(x.PropertyName, url);
    QCOMPARE(x.StatusCode, AsyncStatusComplete);
    QCOMPARE(x.Value, body);
    QCOMPARE(x.BytesRead, 256);
    QCOMPARE(x.BytesMax, 256);
    QCOMPARE(x.Status, QStringLiteral("HTTP 200 OK"));
    QVERIFY(m_reads->CurrentDownloads().isEmpty());
    QCOMPARE(m_server->requestTargets(), QStringList{QStringLiteral("/page?a=1")});
    // Asked unencoded, so that the announced length counts the bytes read.
    QVERIFY(m_server->requestHeads().at(0).contains("\r\nAccept-Encoding: identity\r\n"));
    // After a further 50 ms there is still one Finished: a read ends exactly once.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
}

void TestAsyncDownload::failedReads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TestHttpReply>("reply");
    QTest::addColumn<QString>("status");
    QTest::newRow("not found") << "/page" << TestHttpReply::Status(404, "Not Found", "gone") << "HTTP 404 Not Found";
    QTest::newRow("server error") << "/page" << TestHttpReply::Status(503, "Service Unavailable", "busy")
                                  << "HTTP 503 Service Unavailable";
    // Rows with an empty status only require some non-empty reason. This CutShort reply announces
    // 8 bytes and sends 4.
    QTest::newRow("body cut short") << "/page" << TestHttpReply::Ok("half", Mode::CutShort) << "";
    QTest::newRow("closed without an answer") << "/page" << TestHttpReply::Ok({}, Mode::Close) << "";
    QTest::newRow("no data") << "/page" << TestHttpReply::Ok("never sent", Mode::Silent)
                             << "No data received for 0.2 seconds";
    // The 5000 bytes pass the 4096-byte cap that failedReads sets, and the endless row passes it
    // during its fifth 1000-byte body.
    QTest::newRow("oversized body") << "/page" << TestHttpReply::Ok(QByteArray(5000, 'x'))
                                    << "The body is larger than 4096 bytes";
    QTest::newRow("endless body") << "/page" << TestHttpReply::Ok(QByteArray(1000, 'y'), Mode::Endless)
                                  << "The body is larger than 4096 bytes";
    // An empty path stands for a port with no listener: failedReads opens a QTcpServer on a free
    // port and lets it close at the end of the block.
    QTest::newRow("refused") << "" << TestHttpReply{} << "";
}

void TestAsyncDownload::failedReads()
{
    QFETCH(QString, path);
    QFETCH(TestHttpReply, reply);
    QFETCH(QString, status);
    QString url;
    if (path.isEmpty()) {
        QTcpServer closed; // a port that was free a moment ago and has no listener now
        closed.listen(QHostAddress::LocalHost);
        url = QStringLiteral("http://127.0.0.1:%1/page").arg(closed.serverPort());
    } else {
        m_server->setReply(path, reply);
        url = m_server->url(path);
    }
    // Only the silent row shortens the no-data time-out, to 200 ms, which is why its status names
    // 0.2 seconds.
    if (reply.mode == Mode::Silent)
        m_reads->SetNoDataTimeoutMs(200);
    m_reads->SetMaxBodyBytes(4096);
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    m_reads->Download(url);
    const AsyncReadRecord x = FinishedRecord(finished);

    QCOMPARE(x.PropertyName, url);
    QVERIFY(x.StatusCode != AsyncStatusComplete);
    QVERIFY(!x.Status.isEmpty());
    if (!status.isEmpty())
        QCOMPARE(x.Status, status);
    // A failed read hands back no partial body, and no second Finished follows within 50 ms.
    QVERIFY(x.Value.isEmpty());
    QVERIFY(m_reads->CurrentDownloads().isEmpty());
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
}

// What a hostile server sends ends as a refused read: never complete, never
// more than the cap in memory, and the record says why.
void TestAsyncDownload::hostileBodies_data()
{
    QTest::addColumn<TestHttpReply>("reply");
    QTest::addColumn<QString>("status");
    // 40 << 20 is 41943040 bytes, sent once with a length and once without. Either way the read
    // must stop at the cap, which the BytesRead check in hostileBodies enforces.
    QTest::newRow("40 MiB announced") << TestHttpReply::Huge("x", 40 << 20) << "The body is larger than 4096 bytes";
    QTest::newRow("40 MiB without a length")
        << TestHttpReply::Huge("x", 40 << 20, Mode::NoLength) << "The body is larger than 4096 bytes";
    TestHttpReply drip = TestHttpReply::Ok(QByteArray(200, 'd'), Mode::Drip);
    drip.dripMs = 20; // each byte well inside the no-data time-out
    // 200 bytes sent 20 ms apart take about four seconds, well past the 500 ms whole-read
    // deadline, while no gap reaches the 250 ms no-data time-out.
    QTest::newRow("a byte at a time") << drip << "The read did not finish within 0.5 seconds";
    // These are hand-made chunk streams whose size lines must be rejected, one out of range and
    // one negative.
    QTest::newRow("chunk size past 64 bits") << TestHttpReply::Chunked("FFFFFFFFFFFFFFFF\r\nA ERAKA\r\n0\r\n\r\n")
                                             << "The body's chunks are malformed";
    QTest::newRow("negative chunk size") << TestHttpReply::Chunked("-10\r\nA ERAKA\r\n0\r\n\r\n") << "The body's chunks are malformed";
    // Encoded though the read asked for no encoding: whole or cut, never taken as the body.
    const QByteArray page = QByteArray("A ERAKA 6020 6030 6040 MOATT\n").repeated(100);
    const QString encoded = QStringLiteral("The body came encoded, which the read did not ask for");
    QTest::newRow("gzip cut at half") << TestHttpReply::Compressed(page, "gzip", true) << encoded;
    QTest::newRow("deflate cut at half") << TestHttpReply::Compressed(page, "deflate", true) << encoded;
    QTest::newRow("gzip whole") << TestHttpReply::Compressed(page, "gzip", false) << encoded;
    // The upper-case name checks that the encoding is recognised whatever its case.
    QTest::newRow("deflate whole, upper case") << TestHttpReply::Compressed(page, "DEFLATE", false) << encoded;
    // The toolkit keeps every header byte and counts none as data.
    const QString headersDue = QStringLiteral("The headers did not end within 0.3 seconds");
    // The head never ends, once as short header lines and once as a single line without a break,
    // and the 300 ms header bound must end both.
    QTest::newRow("endless header block") << TestHttpReply::EndlessHead("X-Flood: A ERAKA 6020\r\n") << headersDue;
    QTest::newRow("one endless header line") << TestHttpReply::EndlessHead(QByteArray(1000, 'h')) << headersDue;
    // /page only redirects, and the flood comes from /flood, which hostileBodies always sets, so
    // the header bound must hold after a redirect too.
    QTest::newRow("redirect to an endless header block") << TestHttpReply::Redirect(QStringLiteral("/flood")) << headersDue;
}

void TestAsyncDownload::hostileBodies()
{
    QFETCH(TestHttpReply, reply);
    QFETCH(QString, status);
    m_server->setReply(QStringLiteral("/page"), reply);
    m_server->setReply(QStringLiteral("/flood"), TestHttpReply::EndlessHead("X-Flood: A ERAKA 6020\r\n"));
    m_reads->SetMaxBodyBytes(4096);
    m_reads->SetNoDataTimeoutMs(250); // below the header bound: a header block still coming is not "no data"
    m_reads->SetHeaderTimeoutMs(300);
    m_reads->SetWholeReadDeadlineMs(500);
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    m_reads->Download(m_server->url(QStringLiteral("/page")));
    const AsyncReadRecord x = FinishedRecord(finished);

    QVERIFY(x.StatusCode != AsyncStatusComplete);
    // Unlike failedReads, each row here must also set Refused and keep BytesRead within the cap.
    QVERIFY(x.Refused);
    QCOMPARE(x.Status, status);
    QVERIFY(x.Value.isEmpty());
    QVERIFY2(x.BytesRead <= 4096, qPrintable(QString::number(x.BytesRead)));
    QVERIFY(m_reads->CurrentDownloads().isEmpty());
}

// Past its limit the toolkit drops every header field of a reply without a
// word, an encoding or a length among them: such a 2xx body is never taken.
void TestAsyncDownload::headerFieldLimit_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<QString>("status"); // empty: taken whole
    const QString dropped = QStringLiteral("The headers held no field, or more than the 100 the reader keeps");
    const QString encoded = QStringLiteral("The body came encoded, which the read did not ask for");
    // A total of AsyncToolkitHeaderFields fields, the server's own included, must still be read
    // whole. One more field drops them all, and 300 checks a count far past the limit.
    QTest::newRow("as many as the toolkit keeps") << AsyncToolkitHeaderFields << false << "";
    QTest::newRow("one more") << AsyncToolkitHeaderFields + 1 << false << dropped;
    QTest::newRow("three hundred") << 300 << false << dropped;
    // padFieldsTo puts its fillers before the extra headers, so Content-Encoding is the last field
    // sent. At the limit it is kept and the read is refused as encoded; one field later it is lost
    // and the read is refused as headerless.
    QTest::newRow("gzip, the last of those kept") << AsyncToolkitHeaderFields << true << encoded;
    QTest::newRow("gzip, the one past them") << AsyncToolkitHeaderFields + 1 << true << dropped;
}

void TestAsyncDownload::headerFieldLimit()
{
    QFETCH(int, fields);
    QFETCH(bool, encoded);
    QFETCH(QString, status);
    const QByteArray page = QByteArray("A ERAKA 6020 6030 6040 MOATT\n").repeated(10);
    TestHttpReply reply = encoded ? TestHttpReply::Compressed(page, "gzip", false) : TestHttpReply::Ok(page);
    reply.padFieldsTo(fields);
    // This confirms the padding reached the exact count asked for; a row asking for fewer fields
    // than the reply already has would fail here.
    QCOMPARE(reply.fieldCount(), fields);
    m_server->setReply(QStringLiteral("/page"), reply);
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    m_reads->Download(m_server->url(QStringLiteral("/page")));
    const AsyncReadRecord x = FinishedRecord(finished);

    if (status.isEmpty()) {
        QCOMPARE(x.StatusCode, AsyncStatusComplete);
        QCOMPARE(x.Value, page);
        return;
    }
    QVERIFY(x.StatusCode != AsyncStatusComplete);
    QVERIFY(x.Refused);
    QCOMPARE(x.Status, status);
    QVERIFY(x.Value.isEmpty());
}

// A redirect is followed at its headers: its own body, however large, is never
// read, nor counted against the cap.
void TestAsyncDownload::redirectFollowed_data()
{
    QTest::addColumn<QByteArray>("redirectBody");
    QTest::addColumn<QString>("location");
    QTest::newRow("no body") << QByteArray() << "/new";
    // 2 << 20 is 2097152 bytes, far over the 4096-byte cap, so a completed read shows that the
    // redirect's body was not counted.
    QTest::newRow("2 MiB body") << QByteArray(2 << 20, 'r') << "/new";
    // An empty location stands for the absolute URL of /new on the same server, which
    // redirectFollowed builds.
    QTest::newRow("whole URL") << QByteArray(100'000, 'r') << "";
}

void TestAsyncDownload::redirectFollowed()
{
    QFETCH(QByteArray, redirectBody);
    QFETCH(QString, location);
    TestHttpReply redirect = TestHttpReply::Redirect(location.isEmpty() ? m_server->url(QStringLiteral("/new")) : location);
    redirect.body = redirectBody;
    m_server->setReply(QStringLiteral("/old"), redirect);
    m_server->setReply(QStringLiteral("/new"), TestHttpReply::Ok("moved here"));
    m_reads->SetMaxBodyBytes(4096);
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    m_reads->Download(m_server->url(QStringLiteral("/old")));
    const AsyncReadRecord x = FinishedRecord(finished);

    QCOMPARE(x.StatusCode, AsyncStatusComplete);
    QCOMPARE(x.Value, QByteArray("moved here"));
    // The record keeps the URL first asked for, not the one the redirect led to.
    QCOMPARE(x.PropertyName, m_server->url(QStringLiteral("/old")));
    QCOMPARE(m_server->requestTargets(), (QStringList{QStringLiteral("/old"), QStringLiteral("/new")}));
    // The followed request must also ask for an unencoded body.
    QVERIFY(m_server->requestHeads().at(1).contains("\r\nAccept-Encoding: identity\r\n"));
    QVERIFY(m_reads->CurrentDownloads().isEmpty());
}

void TestAsyncDownload::redirectRule_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("redirectsSoFar");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("http to https") << "http://127.0.0.1/x" << "https://localhost/y" << 0 << "";
    QTest::newRow("https to https") << "https://127.0.0.1/x" << "https://localhost/y" << 0 << "";
    QTest::newRow("http to http") << "http://127.0.0.1/x" << "http://localhost/y" << 0 << "";
    // RedirectRefusal returns an empty string when the redirect may be followed, else the reason.
    // Among the http and https pairs only https to http is refused, and any other scheme is
    // unknown.
    QTest::newRow("https to http") << "https://127.0.0.1/x" << "http://127.0.0.1/x" << 0 << "Insecure redirect";
    QTest::newRow("to ftp") << "http://127.0.0.1/x" << "ftp://127.0.0.1/x" << 0 << "Unknown protocol specified";
    QTest::newRow("to a file") << "https://127.0.0.1/x" << "file:///etc/passwd" << 0 << "Unknown protocol specified";
    // redirectsSoFar counts the redirects already followed: AsyncMaxRedirects - 1 still allows one
    // more, and AsyncMaxRedirects refuses.
    QTest::newRow("the last allowed") << "http://127.0.0.1/x" << "http://127.0.0.1/x" << AsyncMaxRedirects - 1 << "";
    QTest::newRow("one too many") << "http://127.0.0.1/x" << "http://127.0.0.1/x" << AsyncMaxRedirects << "Too many redirects";
}

void TestAsyncDownload::redirectRule()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, redirectsSoFar);
    QFETCH(QString, refusal);
    QCOMPARE(RedirectRefusal(QUrl(from), QUrl(to), redirectsSoFar), refusal);
}

// A redirect the reader will not follow fails with why, not with the redirect's own status line.
void TestAsyncDownload::refusedRedirect_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("status");
    QTest::newRow("another scheme") << "ftp://127.0.0.1/nat.html"
                                    << "The redirect to ftp://127.0.0.1/nat.html was not followed: Unknown protocol "
                                       "specified";
    QTest::newRow("to a file") << "file:///etc/passwd"
                               << "The redirect to file:///etc/passwd was not followed: Unknown protocol specified";
    // /old redirects to itself, so the read follows it until the count runs out. The status quotes
    // the location as the server sent it, still relative.
    QTest::newRow("a loop") << "/old" << "The redirect to /old was not followed: Too many redirects";
}

void TestAsyncDownload::refusedRedirect()
{
    QFETCH(QString, location);
    QFETCH(QString, status);
    m_server->setReply(QStringLiteral("/old"), TestHttpReply::Redirect(location));
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    m_reads->Download(m_server->url(QStringLiteral("/old")));
    const AsyncReadRecord x = FinishedRecord(finished);

    QVERIFY(x.StatusCode != AsyncStatusComplete);
    QCOMPARE(x.Status, status);
}

void TestAsyncDownload::progressOfASlowBody()
{
    // Slow waits 400 ms after the headers, then sends four pieces of 300 bytes 400 ms apart, about
    // 1.6 s in all.
    m_server->setReply(QStringLiteral("/slow"), TestHttpReply::Ok(QByteArray(1200, 'z'), Mode::Slow));
    QSignalSpy progress(m_reads, &AsyncDownload::Progress);
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);
    m_reads->SetHeaderTimeoutMs(300); // ends with the headers: the body takes longer

    m_reads->Download(m_server->url(QStringLiteral("/slow")));
    QCOMPARE(FinishedRecord(finished).StatusCode, AsyncStatusComplete);

    bool quarter = false;
    // Progress carries the percent first and the record second. Every event must know the whole
    // size, and the event at 300 bytes must say 25 percent; if several report 300 bytes, the last
    // one decides.
    for (const QList<QVariant> &event : std::as_const(progress)) {
        const auto x = event.at(1).value<AsyncReadRecord>();
        QCOMPARE(x.BytesMax, 1200);
        if (x.BytesRead == 300)
            quarter = event.at(0).toFloat() == 25.0f;
    }
    QVERIFY(quarter);
}

void TestAsyncDownload::secondDownloadOfPendingUrl()
{
    // Despite the path, this reply is Whole: the two reads overlap only because neither ends
    // before the event loop runs.
    m_server->setReply(QStringLiteral("/slow"), TestHttpReply::Ok(QByteArray(400, 'a')));
    const QString url = m_server->url(QStringLiteral("/slow"));
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    m_reads->Download(url);
    m_reads->Download(url);
    // The second call adds no second entry for the same URL.
    QCOMPARE(m_reads->CurrentDownloads(), QStringList{url});

    QList<QStringList> pendingAtEnds;
    // The handler is connected after both calls but before the event loop runs, so it sees both
    // ends.
    connect(m_reads, &AsyncDownload::Finished, this, [&] { pendingAtEnds.append(m_reads->CurrentDownloads()); });
    FinishedRecord(finished, 2);
    QTest::qWait(50);

    QCOMPARE(finished.count(), 2);
    const QList<QStringList> expected{{url}, {}}; // the first end removes the one entry
    QCOMPARE(pendingAtEnds, expected);
    QVERIFY(m_reads->CurrentDownloads().isEmpty());
}

void TestAsyncDownload::downloadFromInsideFinished()
{
    m_server->setReply(QStringLiteral("/page"), TestHttpReply::Ok("body"));
    const QString url = m_server->url(QStringLiteral("/page"));
    QStringList seenInHandler;
    int ends = 0;
    connect(m_reads, &AsyncDownload::Finished, this, [&](const AsyncReadRecord &) {
        if (++ends == 1) {
            seenInHandler = m_reads->CurrentDownloads();
            // Only the first end starts another read, so ends reaches exactly 2.
            m_reads->Download(url);
        }
    });

    m_reads->Download(url);
    QVERIFY(QTest::qWaitFor([&] { return ends == 2; }, 10'000));

    QCOMPARE(seenInHandler, QStringList{url}); // still pending while its handler runs
    QVERIFY(m_reads->CurrentDownloads().isEmpty()); // so the second read was never recorded
}

void TestAsyncDownload::cancelOfUnknownUrlChangesNothing()
{
    // Silent keeps the read pending while the test runs, so the list can be checked after the
    // cancel.
    m_server->setReply(QStringLiteral("/silent"), TestHttpReply::Ok("x", Mode::Silent));
    const QString url = m_server->url(QStringLiteral("/silent"));
    m_reads->Download(url);

    m_reads->CancelDownload(m_server->url(QStringLiteral("/other")));

    QCOMPARE(m_reads->CurrentDownloads(), QStringList{url});
}

void TestAsyncDownload::endingCancelsOldestFirst()
{
    m_server->setReply(QStringLiteral("/silent"), TestHttpReply::Ok("x", Mode::Silent));
    const QStringList urls{m_server->url(QStringLiteral("/silent?1")), m_server->url(QStringLiteral("/silent?2")),
                           m_server->url(QStringLiteral("/silent?3"))};
    for (const QString &url : urls)
        m_reads->Download(url);
    // The wait lasts until all three requests reach the server, so every read is in flight when
    // the object is deleted.
    QVERIFY(QTest::qWaitFor([&] { return m_server->requestTargets().size() == 3; }, 10'000));
    QList<QStringList> remaining;
    connect(m_reads, &AsyncDownload::CurrentDownloadsChanged, this,
            [&] { remaining.append(m_reads->CurrentDownloads()); });
    QSignalSpy finished(m_reads, &AsyncDownload::Finished);

    // Deletion must cancel the reads in the order they were started, with a
    // CurrentDownloadsChanged after each one. The pointer is nulled so that cleanup does not
    // delete it again.
    delete m_reads;
    m_reads = nullptr;

    const QList<QStringList> expected{{urls[1], urls[2]}, {urls[2]}, {}};
    QCOMPARE(remaining, expected);
    QCOMPARE(finished.count(), 0); // a cancelled read reports no end
}

// The tests run without a GUI application. The moc include is needed because the Q_OBJECT test
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAsyncDownload)
#include "test_async_download.moc"
