/*
 * Tests the development service in three ways. ServiceFixture runs it in-process, building
 * requests with the console's own URL builders and decoding them as the HTTP layer does, with a
 * settable clock and numbered tokens. DevServiceHttp serves it on a loopback port, where raw
 * Sender sockets hold connections open. It also runs as a separate program started by QProcess,
 * measured for answer time and peak memory. The checks cover log-on and authorisation, relaying,
 * queueing and storing handoffs, reply budgets, silence timeouts, search, appended reports, and
 * the bounds on what requests are read.
 */
#include "console_bounds.h"
#include "dev_service_http.h"
#include "entry_logic.h"
#include "handoff.h"
#include "reply_command_lines.h"
#include "search_reply.h"
#include "service_reply.h"
#include "service_request.h"
#include "ufds.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace {

const QString kUser = QStringLiteral("controller");
// The password holds a non-ASCII letter, blanks and the query's own & = + characters, so every
// request must percent-encode it correctly to log on.
const QString kPassword = QStringLiteral("p\u00E4ss &=+ word");

// The service as a console reaches it: requests built by the console's own
// URL builder, decoded the way the HTTP layer decodes them. Its files are in a
// folder of its own unless a reports file is given.
class ServiceFixture
{
public:
    // folder is declared before reportFile, so it already exists when the default path inside it
    // is taken.
    explicit ServiceFixture(const QString &reports = {})
        : reportFile(reports.isEmpty() ? folder.filePath(QStringLiteral("reports.txt")) : reports)
    {
        Restart();
    }

    // A new service on the same files, as after the program was stopped and started again.
    void Restart()
    {
        // The old service is destroyed before the new one is built, so two never work on the same
        // files at once.
        service.reset();
        // Each service reads the fixture's now, so a test moves time by assigning it; Restart does
        // not reset tokens, so authorisations keep counting T1, T2, T3 across restarts.
        service.emplace(DevServiceConfig{kUser, kPassword, reportFile}, [this] { return now; },
                        [this] { return QStringLiteral("T%1").arg(++tokens); });
    }

    // The query as the console's builder encoded it.
    static QueryValues Query(const QString &url)
    {
        // Takes everything after the first ?; with none, indexOf gives -1 and the whole URL is
        // taken.
        return DecodeQuery(url.sliced(url.indexOf(QLatin1Char('?')) + 1).toLatin1());
    }

    ServiceReply LogOn(const QString &fcid, const QString &pass = kPassword)
    {
        // A log-on is a client service request with an empty authorisation; the reply is parsed
        // into its refusal flag and command lines.
        return ReadServiceReply(service->ClientService(Query(ClientServiceUrl({}, {fcid, kUser, {}, pass}))));
    }
    ServiceReply KeepAlive(const QString &fcid, const QString &auth)
    {
        // A keep-alive carries the token the log-on returned, and the password is still sent with
        // it.
        return ReadServiceReply(
            service->ClientService(Query(ClientServiceUrl({}, {fcid, kUser, auth, kPassword}, QStringLiteral("F||")))));
    }
    QByteArray Handoff(const QString &message)
    {
        // Returns the raw body, so tests can compare it with RXOK and its LF exactly.
        return service->Handoff(Query(ServiceRequestUrl({}, QStringLiteral("handoff.php"), {{"handoff", message}})));
    }

    QTemporaryDir folder;
    QString reportFile;
    // A fixed start time, which reportsAreAppended expects in every report header.
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    // Counts the tokens handed out; the next one is T followed by one more than this.
    int tokens = 0;
    std::optional<DevService> service;
};


// A HANDOFF message of 21 fields with an empty flight record but for the callsign.
QString HandoffFrom(const QString &sender, const QString &target, const QString &callsign = QStringLiteral("BAW1"))
{
    // The callsign is the fourth field; 17 empty fields pad it to 21, joined by 20 separators.
    QStringList fields{QStringLiteral("HANDOFF"), sender, target, callsign};
    while (fields.size() < 21)
        fields.append(QString());
    return fields.join(QStringLiteral("||"));
}

QByteArray Get(QNetworkAccessManager &reader, const QString &url, int *status)
{
    // Waits in an event loop for up to 5 s; on time-out, an empty body is returned and status
    // keeps whatever the caller set.
    QNetworkReply *reply = reader.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(5000))
        return {};
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

QString Filled(qsizetype characters, char c = 'x')
{
    return QString(characters, QLatin1Char(c));
}

// Two ids as long as a console's LIST reader takes them.
const QString kLongNorth = Filled(MaxIdCharacters - 1) + QLatin1Char('N');
const QString kLongSouth = Filled(MaxIdCharacters - 1) + QLatin1Char('S');

// A handoff with every field as long as the flight table holds it; extra
// characters lengthen its notes.
QString LongestHandoff(const QString &sender, const QString &target, qsizetype extra = 0)
{
    // HANDOFF, sender and target, then 16 record fields at FieldLimit, the peer field at its limit
    // and an empty last field: 21 fields in all, as HandoffFrom gives.
    QStringList fields{QStringLiteral("HANDOFF"), sender, target};
    for (int position = 1; position <= 16; ++position)
        fields.append(Filled(FieldLimit(position) + (position == 16 ? extra : 0)));
    fields.append(Filled(FieldLimit(HandoffPeerPosition)));
    fields.append(QString());
    return fields.join(QStringLiteral("||"));
}

// A flight with every field at its limit, of characters each sent as three bytes.
FlightRecord FlightAtItsLimits()
{
    FlightRecord flight;
    QStringList texts;
    for (int position = 1; position <= 16; ++position)
        texts.append(Filled(FieldLimit(position), '?'));
    StoreRecordTexts(flight, texts, 0);
    // -32768 is the int16_t value with the longest decimal text, six characters.
    flight.Inbound = -32768;
    flight.HandoffPeer = Filled(FieldLimit(HandoffPeerPosition), '?');
    return flight;
}

// The request a console sends for url, as built by the console: its request line and headers.
QByteArray RequestOf(const QString &url)
{
    // The path starts at the first / after the scheme, so a service base URL gives a request line
    // beginning /Vardel/cgi-php/.
    const qsizetype path = url.indexOf(QLatin1Char('/'), QStringLiteral("http://").size());
    return "GET " + url.sliced(path).toLatin1() +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\nAccept-Encoding: gzip, deflate\r\n"
           "Accept-Language: en-GB,*\r\nUser-Agent: Mozilla/5.0\r\n\r\n";
}

// The largest keep-alive a console sends: 1,000 flights at their field limits,
// and its name, password and authorisation as long as their boxes take. The
// upload is the query's last value and is encoded byte by byte, so the
// encoded record is repeated rather than 1,000 records encoded.
const QByteArray &LargestKeepAlive()
{
    // Built once, on first use, and shared by both tests that take it, so the large record is
    // encoded only once.
    static const QByteArray request = [] {
        const QString longestBox = Filled(32767, '?');
        const ServiceLogon logon{QStringLiteral("SANTA MARIA TRACK A"), longestBox, longestBox, longestBox};
        const QString url = ClientServiceUrl(QStringLiteral("http://127.0.0.1:8080/Vardel/cgi-php/"), logon, QString());
        // The URL ends with the empty upload value, so appending the encoded record UsableSlots
        // times gives the same bytes as encoding all the records.
        return RequestOf(url + PercentEncoded(UfdsRecord(FlightAtItsLimits())).repeated(UsableSlots));
    }();
    return request;
}

// A handoff one character longer than a console sends.
QString OneCharacterTooLong(const QString &sender, const QString &target)
{
    // extra makes the result exactly MaxHandoffCharacters + 1: with the longest ids,
    // LongestHandoff is already at the maximum and extra is 1, while shorter ids leave more room
    // for the notes to take up.
    return LongestHandoff(sender, target, MaxHandoffCharacters() - LongestHandoff(sender, target).size() + 1);
}

// Bytes written to the service as fast as it reads them: a head, a piece
// repeated to fillBytes, a tail. Keeps a few MiB queued at most.
class Sender
{
public:
    Sender(quint16 port, QByteArray head, QByteArray piece, qint64 fillBytes, QByteArray tail)
        : m_head(std::move(head)), m_piece(std::move(piece)), m_fill(fillBytes), m_tail(std::move(tail))
    {
        // Pump runs on connect and after each write the socket takes, so writing keeps pace with
        // the reader.
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { Pump(); });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, [this] { Pump(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { Received += m_socket.readAll(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { Closed = true; });
        // An error counts as closed too, so a refused or reset connection stops the pump and ends
        // any wait on it.
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, [this] { Closed = true; });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Stage 3 means the tail has been queued; AllSent also needs the socket's queue to be empty.
    bool AllSent() const { return m_stage == 3 && m_socket.bytesToWrite() == 0; }
    qint64 Sent() const { return m_sent; }

    // Every byte the server sent back, in order.
    QByteArray Received;
    bool Closed = false;

private:
    void Pump()
    {
        // Queueing stops once 4 MiB wait unsent, so a 256 MiB fill never sits in memory at once.
        constexpr qint64 Queued = 4 * 1024 * 1024;
        while (!Closed && m_stage < 3 && m_socket.bytesToWrite() < Queued) {
            if (m_stage == 0) {
                Write(m_head);
                m_stage = 1;
            } else if (m_stage == 1 && m_filled < m_fill) {
                // The last piece is cut to what the fill still needs; with a fill of 0, this
                // branch is skipped and the tail follows the head at once.
                const QByteArray piece = m_piece.first(std::min<qint64>(m_piece.size(), m_fill - m_filled));
                Write(piece);
                m_filled += piece.size();
            } else {
                // Reached when the fill is done; an empty tail is still written, and it ends the
                // pump.
                Write(m_tail);
                m_stage = 3;
            }
        }
    }
    void Write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        // Counts bytes handed to the socket, not bytes the server has read.
        m_sent += bytes.size();
    }

    QTcpSocket m_socket;
    QByteArray m_head;
    QByteArray m_piece;
    qint64 m_fill;
    QByteArray m_tail;
    int m_stage = 0;
    qint64 m_filled = 0;
    qint64 m_sent = 0;
};

// The program started on a free port with the open-file limit given, in the
// folder given; its service URL, empty when it did not start.
QString StartProgram(QProcess &program, const QString &folder, rlim_t openFiles = 0)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VARDEL_DEV_PASSWORD"), kPassword);
    // Memory freed stays freed: the sanitizer's quarantine would count as held.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=0"));
    program.setProcessEnvironment(environment);
    if (openFiles > 0)
        program.setChildProcessModifier([openFiles] {
            const rlimit files{openFiles, openFiles};
            setrlimit(RLIMIT_NOFILE, &files);
        });
    // Port 0 lets the program choose a free port, which it prints.
    program.start(QStringLiteral(VARDEL_DEVSERVICE_PROGRAM),
                  {"--user", kUser, "--port", "0", "--reports", folder + QStringLiteral("/reports.txt")});
    if (!program.waitForReadyRead(10000))
        return {};
    // The first line the program prints ends in the service URL, taken as its last blank-separated
    // word.
    return QString::fromLatin1(program.readLine()).trimmed().section(QLatin1Char(' '), -1);
}

// The highest memory the process has held, in KiB (Linux), or -1.
qint64 PeakKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

class TestDevService : public QObject
{
    Q_OBJECT

private slots:
    void logOnChecksNameAndPassword_data();
    void logOnChecksNameAndPassword();
    void keepAliveNeedsTheAuthorisation();
    void handoffIsRelayedOnceToItsTarget();
    void handoffRefused_data();
    void handoffRefused();
    void handoffBesideATooLargeOne_data();
    void handoffBesideATooLargeOne();
    void repliesStayWithinTheBudget();
    void handoffNotKeptIsNotConfirmed();
    void confirmedHandoffsOutliveARestart();
    void handoffFileReadAtStart_data();
    void handoffFileReadAtStart();
    void consoleRequestsFitTheBounds();
    void silentConsolesLeaveTheList();
    void queuedHandoffsOutliveASilentConsole();
    void searchTable();
    void reportsAreAppended();
    void logOnProblems_data();
    void logOnProblems();
    void servesOverHttpOnLoopback();
    void httpBounds_data();
    void httpBounds();
    void programTakesNoBuiltInPassword();
    void programKeepsAnsweringUnderAttack_data();
    void programKeepsAnsweringUnderAttack();
    void programKeepsHandoffsThroughAKill();
};

void TestDevService::logOnChecksNameAndPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("fcid");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("name and password") << kUser << kPassword << "VARDEL NORTH" << true;
    QTest::newRow("wrong password") << kUser << "password" << "VARDEL NORTH" << false;
    QTest::newRow("empty password") << kUser << "" << "VARDEL NORTH" << false;
    QTest::newRow("password prefix") << kUser << kPassword.left(3) << "VARDEL NORTH" << false;
    // Names are compared case-sensitively.
    QTest::newRow("name in another case") << kUser.toUpper() << kPassword << "VARDEL NORTH" << false;
    // An empty facility is refused.
    QTest::newRow("no facility") << kUser << kPassword << "" << false;
    // One log-on must not put a line of its own into every console's LIST line.
    QTest::newRow("facility with a separator") << kUser << kPassword << "VARDEL||X" << false;
    QTest::newRow("facility with a LF and a KILL line") << kUser << kPassword << "VARDEL\nKILL||" << false;
    QTest::newRow("facility with a CR") << kUser << kPassword << "VARDEL\rX" << false;
    QTest::newRow("facility ending with a CR LF") << kUser << kPassword << "VARDEL\r\n" << false;
    // A "|" at either end joins the separator beside it and shifts the ids after it.
    QTest::newRow("facility beginning with a |") << kUser << kPassword << "|VARDEL" << false;
    QTest::newRow("facility ending with a |") << kUser << kPassword << "VARDEL|" << false;
    // A | with text on both sides cannot join a separator, so it is accepted.
    QTest::newRow("facility with a | inside") << kUser << kPassword << "VARDEL|X" << true;
    // Longer than a console's LIST reader takes: of no use to any console, and
    // 17 MiB of it would swell every console's reply.
    QTest::newRow("facility at the name cut") << kUser << kPassword << kLongNorth << true;
    QTest::newRow("facility past the name cut") << kUser << kPassword << kLongNorth + "X" << false;
}

void TestDevService::logOnChecksNameAndPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, fcid);
    QFETCH(bool, accepted);
    ServiceFixture fixture;
    const ServiceReply reply = ReadServiceReply(
        fixture.service->ClientService(ServiceFixture::Query(ClientServiceUrl({}, {fcid, user, {}, pass}))));
    QCOMPARE(reply.Refused, !accepted);
    // A fresh fixture gives the first token, T1; LIST names each console on line, each followed by
    // ||.
    QCOMPARE(CommandLines(reply), accepted ? QStringList({"AUTH||T1", "LIST||" + fcid + "||"}) : QStringList());
    QCOMPARE(fixture.service->ConsolesOnLine().size(), accepted ? 1 : 0);
}

void TestDevService::keepAliveNeedsTheAuthorisation()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    // T2 was given to SHANWICK, so it cannot authorise VARDEL NORTH.
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T2")).Refused);
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QString()).Refused);
    // GANDER never logged on, so even a token that was issued is refused for it.
    QVERIFY(fixture.KeepAlive(QStringLiteral("GANDER"), QStringLiteral("T1")).Refused);
    // LIST keeps the order in which consoles logged on.
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1"))),
             (QStringList{"AUTH||T1", "LIST||VARDEL NORTH||SHANWICK||"}));
    // A second log-on of one facility takes over: the earlier authorisation no longer serves.
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1")).Refused);
    // The new log-on, which took T3, replaces VARDEL NORTH in place, so the list keeps two entries
    // in their order.
    QCOMPARE(fixture.service->ConsolesOnLine(), (QStringList{"VARDEL NORTH", "SHANWICK"}));
}

void TestDevService::handoffIsRelayedOnceToItsTarget()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    const QString message = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"));
    // Checks that the helper gives the 21 fields the service takes.
    QCOMPARE(message.split("||").size(), 21);
    QCOMPARE(fixture.Handoff(message), QByteArray("RXOK\n"));

    // Only AUTH and LIST reach the sender; a handoff is not echoed back to it.
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1"))).size(), 2);
    const ServiceReply target = fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"));
    QCOMPARE(CommandLines(target).first(), message); // passed as it comes, before AUTH and LIST
    QCOMPARE(ReplyCommandsOf(target).first().Kind, ReplyCommandKind::Handoff);
    // Once delivered, the handoff leaves the queue, so the next reply is back to AUTH and LIST.
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).size(), 2);
}

void TestDevService::handoffRefused_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("target not on line") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("GANDER"));
    QTest::newRow("sender not on line") << HandoffFrom(QStringLiteral("GANDER"), QStringLiteral("VARDEL NORTH"));
    // The last field is empty, so dropping the last two characters removes one || and leaves 20
    // fields.
    QTest::newRow("20 fields") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK")).chopped(2);
    // Dropping the first character leaves ANDOFF as the kind.
    QTest::newRow("not a handoff") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK")).mid(1);
    QTest::newRow("sender ending with a |") << HandoffFrom(QStringLiteral("VARDEL NORTH|"), QStringLiteral("SHANWICK"));
    // The callsign carries a LF, which would start a line of its own in the target's reply,
    // followed by an AUTH line.
    QTest::newRow("line break in a field") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"),
                                                          QStringLiteral("BAW1\nAUTH||X"));
    // The target's id begins with SHANWICK but runs MaxIdCharacters further, past the cut.
    QTest::newRow("target past the name cut")
        << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK") + Filled(MaxIdCharacters));
    QTest::newRow("one character longer than a console sends")
        << OneCharacterTooLong(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"));
}

void TestDevService::handoffRefused()
{
    QFETCH(QString, message);
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    QVERIFY(!fixture.Handoff(message).contains("RXOK"));
    // A refused handoff leaves both consoles with only AUTH and LIST.
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).size(), 2);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1"))).size(), 2);
}

// BAW1 is confirmed first; whatever comes after it, BAW1 reaches its target
// once, in a reply the console reads.
void TestDevService::handoffBesideATooLargeOne_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("at every limit a console keeps to") << LongestHandoff(kLongNorth, kLongSouth) << true;
    QTest::newRow("one character longer") << OneCharacterTooLong(kLongNorth, kLongSouth) << false;
}

void TestDevService::handoffBesideATooLargeOne()
{
    QFETCH(QString, second);
    QFETCH(bool, confirmed);
    // The row at every limit is exactly as long as the service takes, so the other row is one
    // character over it.
    QCOMPARE(LongestHandoff(kLongNorth, kLongSouth).size(), MaxHandoffCharacters());
    ServiceFixture fixture;
    fixture.LogOn(kLongNorth);
    fixture.LogOn(kLongSouth);
    const QString first = HandoffFrom(kLongNorth, kLongSouth);
    QCOMPARE(fixture.Handoff(first), QByteArray("RXOK\n"));
    // The second handoff must not disturb BAW1, whether it is kept or refused.
    QCOMPARE(fixture.Handoff(second).contains("RXOK"), confirmed);

    // When both are kept, they come in one reply, in the order sent.
    QCOMPARE(HandoffLines(fixture.KeepAlive(kLongSouth, QStringLiteral("T2"))),
             confirmed ? QStringList({first, second}) : QStringList{first});
    QCOMPARE(CommandLines(fixture.KeepAlive(kLongSouth, QStringLiteral("T2"))).size(), 2);
}

// A full queue of the longest handoffs takes more than one reply: each reply
// stays within its budget, and every handoff comes once, in order.
void TestDevService::repliesStayWithinTheBudget()
{
    ServiceFixture fixture;
    fixture.LogOn(kLongNorth);
    fixture.LogOn(kLongSouth);
    // callsign is the offset where the callsign field starts, after HANDOFF, both ids and three
    // separators.
    const qsizetype callsign = QStringLiteral("HANDOFF||%1||%2||").arg(kLongNorth, kLongSouth).size();
    QStringList sent;
    for (int n = 0; n < HandoffQueue::MaxPerTarget; ++n) {
        // Three characters of the callsign become a zero-padded count, so 7 gives 007 and each
        // message differs while keeping the longest length.
        sent.append(
            LongestHandoff(kLongNorth, kLongSouth).replace(callsign, 3, QString::number(n).rightJustified(3, '0')));
        QCOMPARE(fixture.Handoff(sent.last()), QByteArray("RXOK\n"));
    }
    // With MaxPerTarget waiting, one more for the same target is refused, even a short one.
    QVERIFY(!fixture.Handoff(HandoffFrom(kLongNorth, kLongSouth)).contains("RXOK"));

    QStringList delivered;
    int replies = 0;
    // At most five replies are read, so a service that never drains the queue fails the test
    // instead of looping.
    for (; replies < 5 && delivered.size() < sent.size(); ++replies) {
        const ServiceReply reply = fixture.KeepAlive(kLongSouth, QStringLiteral("T2"));
        QVERIFY(reply.Body.size() <= ReplyBudgetBytes());
        delivered.append(HandoffLines(reply));
    }
    // A full queue of the longest handoffs takes exactly two replies.
    QCOMPARE(replies, 2);
    QCOMPARE(delivered, sent);
    QCOMPARE(CommandLines(fixture.KeepAlive(kLongSouth, QStringLiteral("T2"))).size(), 2);
}

// A handoff the service cannot keep in its file is not confirmed, and not relayed.
void TestDevService::handoffNotKeptIsNotConfirmed()
{
    QTemporaryDir dir;
    // The handoff file is derived from the report path, which here lies in a folder that does not
    // exist.
    ServiceFixture fixture(dir.filePath(QStringLiteral("no/such/folder/reports.txt")));
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    QVERIFY(!fixture.Handoff(HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"))).contains("RXOK"));
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).size(), 2);
}

// Stopped between RXOK and the target's next reply, the service delivers the
// handoff after its start, and once only, whatever restarts follow.
void TestDevService::confirmedHandoffsOutliveARestart()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    fixture.LogOn(QStringLiteral("GANDER"));
    const QString baw1 = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"));
    const QString dlh2 = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("GANDER"), QStringLiteral("DLH2"));
    QCOMPARE(fixture.Handoff(baw1), QByteArray("RXOK\n"));
    QCOMPARE(fixture.Handoff(dlh2), QByteArray("RXOK\n"));

    // A restart drops every console, so each target must log on again before anything is
    // delivered.
    fixture.Restart();
    QVERIFY(fixture.service->ConsolesOnLine().isEmpty());
    // SHANWICK gets only its own handoff; DLH2 stays waiting for GANDER.
    QCOMPARE(HandoffLines(fixture.LogOn(QStringLiteral("SHANWICK"))), QStringList{baw1});
    fixture.Restart();
    // Delivered before the second restart, BAW1 must not come again after it.
    QCOMPARE(HandoffLines(fixture.LogOn(QStringLiteral("SHANWICK"))), QStringList());
    QCOMPARE(HandoffLines(fixture.LogOn(QStringLiteral("GANDER"))), QStringList{dlh2});
}

// What the file of handoffs holds at start: only what a console could have
// sent is taken, within the same bounds as at confirmation.
void TestDevService::handoffFileReadAtStart_data()
{
    const QByteArray baw1 = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK")).toLatin1();
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("delivered");
    QTest::newRow("a handoff") << baw1 + '\n' << 1;
    // The last line need not end in a line break.
    QTest::newRow("a handoff without its line break") << baw1 << 1;
    QTest::newRow("a line longer than any handoff, then a handoff")
        << OneCharacterTooLong(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK")).toLatin1() + '\n' + baw1 +
               '\n'
        << 1;
    // Lines that are not handoffs are not queued, even when they are well-formed commands.
    QTest::newRow("not a handoff") << QByteArray("AUTH||X\nKILL||\n") << 0;
    // Of MaxPerTarget + 5 copies, the first MaxPerTarget are taken and the rest dropped.
    QTest::newRow("more than a target waits for") << (baw1 + '\n').repeated(HandoffQueue::MaxPerTarget + 5)
                                                   << HandoffQueue::MaxPerTarget;
}

void TestDevService::handoffFileReadAtStart()
{
    QFETCH(QByteArray, file);
    QFETCH(int, delivered);
    ServiceFixture fixture;
    // The file is written at HandoffFileOf the report path, replacing whatever the first service
    // left, and is read only by the service Restart builds.
    QFile stored(HandoffFileOf(fixture.reportFile));
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write(file);
    stored.close();
    fixture.Restart();
    const QStringList lines = CommandLines(fixture.LogOn(QStringLiteral("SHANWICK")));
    // Two of the lines are AUTH and LIST; the rest are handoffs.
    QCOMPARE(lines.size() - 2, delivered);
    // A second log-on gets none, so everything taken was delivered in the first reply.
    QCOMPARE(CommandLines(fixture.LogOn(QStringLiteral("SHANWICK"))).size(), 2);
}

// What the console's own builders send fits what the service takes.
void TestDevService::consoleRequestsFitTheBounds()
{
    const FlightRecord flight = FlightAtItsLimits();
    // A flight at every limit, sent with the longest ids through the console's own builders, must
    // fit the service's handoff bound.
    QVERIFY(HandoffMessage(kLongNorth, kLongSouth, HandoffRecord(flight)).size() <= MaxHandoffCharacters());
    const QByteArray keepAlive = LargestKeepAlive();
    QVERIFY2(keepAlive.size() <= LargestRequestBytes(), QByteArray::number(keepAlive.size()).constData());
    // The request must be over half the bound, so the bound stays close to what a console needs.
    QVERIFY(keepAlive.size() > LargestRequestBytes() / 2);
}

void TestDevService::silentConsolesLeaveTheList()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    // VARDEL NORTH was last heard at the start, SHANWICK 100 s later.
    fixture.now = fixture.now.addSecs(100);
    fixture.LogOn(QStringLiteral("SHANWICK"));
    // Now exactly SilenceSeconds after VARDEL NORTH's log-on, and both are still on line.
    fixture.now = fixture.now.addSecs(DevService::SilenceSeconds - 100);
    QCOMPARE(fixture.service->ConsolesOnLine().size(), 2);
    // One second more, and VARDEL NORTH has been silent longer than SilenceSeconds; SHANWICK, at
    // 99 s less, stays.
    fixture.now = fixture.now.addSecs(1);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).last(),
             QStringLiteral("LIST||SHANWICK||"));
    // A console that leaves the list loses its authorisation too.
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1")).Refused);
}

// The sender was told RXOK: a handoff queued for a console that falls silent
// waits under its facility id for the next log-on of that id.
void TestDevService::queuedHandoffsOutliveASilentConsole()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("VARDEL SOUTH"));
    const QString message = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("VARDEL SOUTH"));
    QCOMPARE(fixture.Handoff(message), QByteArray("RXOK\n"));
    // Both consoles fall silent and leave the list.
    fixture.now = fixture.now.addSecs(DevService::SilenceSeconds + 1);
    // VARDEL NORTH logs on again, taking T3, so it can send; VARDEL SOUTH stays off line.
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    QCOMPARE(fixture.service->ConsolesOnLine(), QStringList{"VARDEL NORTH"});
    // A new handoff to a console off line is refused, while the one already confirmed is kept.
    QVERIFY(!fixture.Handoff(HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("VARDEL SOUTH"),
                                         QStringLiteral("DLH2")))
                 .contains("RXOK"));

    const ServiceReply again = fixture.LogOn(QStringLiteral("VARDEL SOUTH"));
    // The log-on reply, which took T4, carries the waiting handoff, then AUTH and LIST.
    QCOMPARE(CommandLines(again).size(), 3);
    QCOMPARE(CommandLines(again).first(), message);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL SOUTH"), QStringLiteral("T4"))).size(), 2);
}

void TestDevService::searchTable()
{
    ServiceFixture fixture;
    // The service's own flight table holds BAW117; the search takes the callsign query value.
    const SearchReply found = ParseSearchReply(fixture.service->Search({{"callsign", "BAW117"}}));
    QVERIFY(found.Found);
    QCOMPARE(found.Eqpt, QStringLiteral("B744"));
    QCOMPARE(found.FL, QStringLiteral("350"));
    QCOMPARE(found.OrigDest, QStringLiteral("EGLL KJFK"));
    QVERIFY(ShowsLocation(found));
    // Callsigns are matched case-sensitively, and a search with no callsign finds nothing.
    QVERIFY(!ParseSearchReply(fixture.service->Search({{"callsign", "baw117"}})).Found);
    QVERIFY(!ParseSearchReply(fixture.service->Search({})).Found);
}

// Each report is a header line and its own lines indented: no line break of a
// report can start a line that passes for a header.
void TestDevService::reportsAreAppended()
{
    QTemporaryDir dir;
    ServiceFixture fixture(dir.filePath(QStringLiteral("reports.txt")));
    // CR LF, a lone LF and a lone CR each split a report into lines, and « is written as the
    // single byte 0xAB.
    QVERIFY(fixture.service->BetaReport({{"report", QStringLiteral("1.1.309 first\r\nline \u00AB")}}));
    // A trailing blank in a report is kept.
    QVERIFY(fixture.service->BetaReport({{"report", QStringLiteral("1.1.309 ")}}));
    QVERIFY(fixture.service->BetaReport(
        {{"report", QStringLiteral("1.1.309 a\n----- 2020-01-01T00:00:00Z\rb\r\n----- 2020-01-01T00:00:00Z")}}));
    QFile file(dir.filePath(QStringLiteral("reports.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each header takes the fixture's clock, not any time the report text names.
    QCOMPARE(file.readAll(), QByteArray("----- 2026-12-14T12:00:00Z\n  1.1.309 first\n  line \xAB\n"
                                        "----- 2026-12-14T12:00:00Z\n  1.1.309 \n"
                                        "----- 2026-12-14T12:00:00Z\n  1.1.309 a\n  ----- 2020-01-01T00:00:00Z\n  b\n"
                                        "  ----- 2020-01-01T00:00:00Z\n"));
    ServiceFixture unwritable(dir.filePath(QStringLiteral("no/such/folder/reports.txt")));
    // BetaReport returns false when the report cannot be written.
    QVERIFY(!unwritable.service->BetaReport({{"report", QStringLiteral("x")}}));
}

// A console sends its name and password without trailing blanks, in
// Windows-1252: a configured one it could not send is refused at start.
void TestDevService::logOnProblems_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("problem");
    QTest::newRow("name and password") << kUser << kPassword << "";
    // Leading blanks are allowed; only trailing ones are refused.
    QTest::newRow("leading blanks") << " " + kUser << " " + kPassword << "";
    // The euro sign is in Windows-1252 though not in Latin-1, so it is accepted.
    QTest::newRow("euro sign, in the code page") << kUser << "\u20AC uro" << "";
    QTest::newRow("name ending in a blank") << kUser + " " << kPassword << "The log-on name ends in a blank";
    QTest::newRow("password ending in a blank") << kUser << kPassword + " " << "The password ends in a blank";
    // Omega has no Windows-1252 code.
    QTest::newRow("password with a Greek letter") << kUser << "\u03A9mega" << "The password holds a character outside";
    // A character beyond 16 bits is held as a surrogate pair and is refused like any other outside
    // the code page.
    QTest::newRow("name with a character beyond 16 bits") << QString::fromUtf8("ctl\xF0\x9F\x98\x80") << kPassword
                                                           << "The log-on name holds a character outside";
}

void TestDevService::logOnProblems()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, problem);
    const QString found = LogOnProblem({user, password, {}});
    // Only the start of the message is compared, so the wording after it may vary.
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
}

void TestDevService::servesOverHttpOnLoopback()
{
    ServiceFixture fixture;
    DevServiceHttp http(*fixture.service);
    // Listen(0) takes a free port and returns it; 0 would mean it is not listening.
    const quint16 port = http.Listen(0);
    QVERIFY(port != 0);
    QCOMPARE(http.BaseUrl(), QStringLiteral("http://127.0.0.1:%1/Vardel/cgi-php/").arg(port));
    QNetworkAccessManager reader;
    int status = 0;
    const QByteArray logOn =
        Get(reader, ClientServiceUrl(http.BaseUrl(), {"VARDEL NORTH", kUser, {}, kPassword}), &status);
    QCOMPARE(status, 200);
    // Over HTTP, the reply is the command lines, each ended by a LF.
    QCOMPARE(logOn, QByteArray("AUTH||T1\nLIST||VARDEL NORTH||\n"));
    Get(reader, http.BaseUrl() + QStringLiteral("nosuch.php?x=1"), &status);
    // Paths other than the service's scripts get 404.
    QCOMPARE(status, 404);
}

// Raw clients against bounds made small: each row's connections, what each
// sends, and the deadline; the server closes the first `closed` of them (the
// rest stay open), the first gets `answer`, and a console is answered meanwhile.
void TestDevService::httpBounds_data()
{
    const QByteArray search = "GET /Vardel/cgi-php/search.php?callsign=BAW117 HTTP/1.1\r\n";
    const QByteArray padding = "X-Padding: ";
    QTest::addColumn<int>("connections");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("closed");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("request at the bound")
        << 1 << search + padding + QByteArray(2000 - search.size() - padding.size() - 4, 'a') + "\r\n\r\n"
        << 60000 << 1 << QByteArray("HTTP/1.1 200 OK");
    // 2001 bytes without a line end are past the 2000 bound and are answered 413.
    QTest::newRow("request past the bound") << 1 << QByteArray(2001, 'x') << 60000 << 1 << QByteArray("HTTP/1.1 413");
    // A request line with no HTTP version is answered 400.
    QTest::newRow("no request line") << 1 << QByteArray("GET /Vardel/cgi-php/search.php\r\n\r\n") << 60000 << 1
                                     << QByteArray("HTTP/1.1 400");
    // Half a request under the 500 ms deadline is closed with nothing sent back.
    QTest::newRow("unfinished request") << 1 << search << 500 << 1 << QByteArray();
    QTest::newRow("idle connection") << 1 << QByteArray() << 500 << 1 << QByteArray();
    // With the console's, one connection more than the bound for each one closed.
    QTest::newRow("connections past the bound") << 12 << QByteArray() << 60000 << 5 << QByteArray();
    // Each connection holds 1900 bytes of an unfinished request; three hold 5700, more than the
    // 5000 given, and the first one is closed.
    QTest::newRow("bytes held past the bound") << 3 << search + QByteArray(1900 - search.size(), 'a') << 60000 << 1
                                               << QByteArray();
}

void TestDevService::httpBounds()
{
    QFETCH(int, connections);
    QFETCH(QByteArray, sent);
    QFETCH(int, deadlineMs);
    QFETCH(int, closed);
    QFETCH(QByteArray, answer);
    ServiceFixture fixture;
    // 2000, 5000 and 8 are the bounds the rows above are built around; the deadline comes from the
    // row.
    DevServiceHttp http(*fixture.service, {2000, 5000, 8, deadlineMs});
    const quint16 port = http.Listen(0);
    QVERIFY(port != 0);
    std::vector<std::unique_ptr<Sender>> clients;
    for (int n = 0; n < connections; ++n) {
        // Each Sender sends only its head, here the row's bytes; with no fill or tail, it is done
        // once those are written.
        clients.push_back(std::make_unique<Sender>(port, sent, QByteArray(), 0, QByteArray()));
        // Each connection is made and its bytes sent before the next one starts, so the server
        // sees them in order.
        QTRY_VERIFY(clients.back()->Connected() || clients.back()->Closed);
        QTRY_VERIFY(clients.back()->AllSent() || clients.back()->Closed);
    }
    QNetworkAccessManager reader;
    int status = 0;
    const QByteArray logOn =
        Get(reader, ClientServiceUrl(http.BaseUrl(), {"VARDEL NORTH", kUser, {}, kPassword}), &status);
    // The console must get an answer while the raw connections are held.
    QVERIFY2(logOn.startsWith("AUTH||"), logOn.constData());
    for (int n = 0; n < closed; ++n)
        QTRY_VERIFY2_WITH_TIMEOUT(clients[n]->Closed, qPrintable(QString::number(n)), 3000);
    // Connections past the first closed ones must still be open, so the server closed no more than
    // needed.
    for (size_t n = closed; n < clients.size(); ++n)
        QVERIFY(!clients[n]->Closed);
    QVERIFY2(clients.front()->Received.startsWith(answer), clients.front()->Received.constData());
}

void TestDevService::programTakesNoBuiltInPassword()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the variable, the program has no password and exits with code 2.
    environment.remove(QStringLiteral("VARDEL_DEV_PASSWORD"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARDEL_DEVSERVICE_PROGRAM), {"--user", kUser, "--port", "0"});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 2);

    // A password with a trailing blank is refused at start with the same message LogOnProblem
    // gives.
    environment.insert(QStringLiteral("VARDEL_DEV_PASSWORD"), kPassword + " ");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARDEL_DEVSERVICE_PROGRAM), {"--user", kUser, "--port", "0"});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("The password ends in a blank"));

    environment.insert(QStringLiteral("VARDEL_DEV_PASSWORD"), kPassword);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARDEL_DEVSERVICE_PROGRAM), {"--user", kUser, "--port", "0"});
    QVERIFY(program.waitForReadyRead(10000));
    const QString url = QString::fromLatin1(program.readLine()).trimmed().section(QLatin1Char(' '), -1);
    QVERIFY2(url.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(url));
    QNetworkAccessManager reader;
    int status = 0;
    const QByteArray logOn = Get(reader, ClientServiceUrl(url, {"SHANWICK", kUser, {}, kPassword}), &status);
    QVERIFY2(logOn.startsWith("AUTH||"), logOn.constData());
    // Killed so the program does not outlive the test.
    program.kill();
    program.waitForFinished(10000);
}

// The program, its open files limited to 256, under what one hostile local
// client can send: a console logging on meanwhile is answered at once, and
// the program's peak memory stays within a bound. Each row: the connections,
// what each sends (a head, a piece repeated to the fill, a tail), and what the
// first must receive.
void TestDevService::programKeepsAnsweringUnderAttack_data()
{
    // The query values are arbitrary; the upload is left open so the fill lengthens it.
    const QByteArray keepAlive = "GET /Vardel/cgi-php/clientservice.php?ver=1.1.309&fcid=X&user=u&auth=a&pass=p&ufds=";
    const QByteArray halfRequest = "GET /Vardel/cgi-php/search.php?callsign=BAW117 HTTP/1.1\r\n";
    constexpr qint64 MiB = 1024 * 1024;
    QTest::addColumn<int>("connections");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<qint64>("fill");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QByteArray>("answer");
    // 256 MiB of a single request line that never ends.
    QTest::newRow("request line of 256 MiB never ended")
        << 1 << keepAlive << QByteArray(MiB, 'A') << 256 * MiB << QByteArray() << QByteArray();
    // A complete request whose upload alone is 96 MiB.
    QTest::newRow("keep-alive of 96 MiB") << 1 << keepAlive << QByteArray(MiB, 'A') << 96 * MiB
                                          << QByteArray(" HTTP/1.1\r\n\r\n") << QByteArray();
    // A handoff made of 16 MiB of separators gets the service's REFUSED reply.
    QTest::newRow("16 MiB of || in a handoff")
        << 1 << QByteArray("GET /Vardel/cgi-php/handoff.php?handoff=HANDOFF") << QByteArray(MiB, '|') << 16 * MiB
        << QByteArray(" HTTP/1.1\r\n\r\n") << QByteArray("REFUSED||");
    // A request no bigger than a console makes is read in full and answered by the service, here
    // with ERROR||.
    QTest::newRow("the largest keep-alive a console sends")
        << 1 << LargestKeepAlive() << QByteArray() << qint64(0) << QByteArray() << QByteArray("ERROR||");
    // 300 connections, more than the 256 open files the program may hold.
    QTest::newRow("300 connections holding half a request")
        << 300 << halfRequest << QByteArray() << qint64(0) << QByteArray() << QByteArray();
    QTest::newRow("300 connections holding nothing")
        << 300 << QByteArray() << QByteArray() << qint64(0) << QByteArray() << QByteArray();
}

void TestDevService::programKeepsAnsweringUnderAttack()
{
    QFETCH(int, connections);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, piece);
    QFETCH(qint64, fill);
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, answer);
    QTemporaryDir folder;
    QProcess program;
    // 256 caps the program's open files, its sockets included.
    const QString url = StartProgram(program, folder.path(), 256);
    QVERIFY2(url.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(url));
    const quint16 port = quint16(QUrl(url).port());
    QNetworkAccessManager reader;
    int status = 0;
    QVERIFY(Get(reader, ClientServiceUrl(url, {"SHANWICK", kUser, {}, kPassword}), &status).startsWith("AUTH||"));
    // The peak is read after a first log-on, so the rise measured is what the load adds.
    const qint64 peakBefore = PeakKiB(program.processId());

    std::vector<std::unique_ptr<Sender>> clients;
    for (int n = 0; n < connections; ++n)
        clients.push_back(std::make_unique<Sender>(port, head, piece, fill, tail));
    // The console comes when the attack is under way: half its bytes sent, or every connection made.
    const qint64 underWay = std::min<qint64>(head.size() + fill + tail.size(), 48 * 1024 * 1024) / 2;
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(), [underWay](const auto &client) {
                                 return client->Closed || (client->Connected() && client->Sent() >= underWay);
                             }),
                             10000);
    // Timed from just before the log-on request until its answer.
    QElapsedTimer answerTime;
    answerTime.start();
    const QByteArray logOn = Get(reader, ClientServiceUrl(url, {"VARDEL NORTH", kUser, {}, kPassword}), &status);
    const qint64 answerMs = answerTime.elapsed();
    QVERIFY2(logOn.startsWith("AUTH||"), logOn.constData());
    // Waits until every Sender has finished or been closed before the peak is read.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(),
                                         [](const auto &client) { return client->Closed || client->AllSent(); }),
                             20000);
    if (!answer.isEmpty())
        QTRY_VERIFY2_WITH_TIMEOUT(clients.front()->Received.contains(answer),
                                  clients.front()->Received.left(200).constData(), 10000);
    const qint64 peakAfter = PeakKiB(program.processId());
    program.kill();
    program.waitForFinished(10000);
    // Skipped only after the program is killed, so it is not left running.
    if (peakBefore < 0)
        QSKIP("no /proc to read the peak memory from");
    qInfo("answered in %lld ms; peak memory rose by %lld MiB", answerMs, (peakAfter - peakBefore) / 1024);
    // The console must be answered within 2 s, and the peak rise must stay under 200 MiB, measured
    // in KiB.
    QVERIFY2(answerMs < 2000, qPrintable(QString::number(answerMs)));
    QVERIFY2(peakAfter - peakBefore < 200 * 1024, qPrintable(QString::number(peakAfter - peakBefore)));
}

// Killed between RXOK and the target's next reply, the program delivers the
// handoff after its next start.
void TestDevService::programKeepsHandoffsThroughAKill()
{
    QTemporaryDir folder;
    QNetworkAccessManager reader;
    int status = 0;
    QProcess program;
    // Both starts use the same folder, so the second finds the handoff file the first wrote.
    QString url = StartProgram(program, folder.path());
    QVERIFY2(url.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(url));
    Get(reader, ClientServiceUrl(url, {"VARDEL NORTH", kUser, {}, kPassword}), &status);
    Get(reader, ClientServiceUrl(url, {"SHANWICK", kUser, {}, kPassword}), &status);
    const QString message = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"));
    QCOMPARE(Get(reader, ServiceRequestUrl(url, QStringLiteral("handoff.php"), {{"handoff", message}}), &status),
             QByteArray("RXOK\n"));
    // kill ends the program at once, with no shutdown of its own, so delivery after the restart
    // shows the handoff was stored by the time RXOK was sent.
    program.kill();
    QVERIFY(program.waitForFinished(10000));

    url = StartProgram(program, folder.path());
    QVERIFY2(url.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(url));
    const QByteArray logOn = Get(reader, ClientServiceUrl(url, {"SHANWICK", kUser, {}, kPassword}), &status);
    // SHANWICK's log-on reply carries the handoff.
    QCOMPARE(HandoffLines(ReadServiceReply(logOn)), QStringList{message});
    program.kill();
    program.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestDevService)
#include "test_dev_service.moc"
