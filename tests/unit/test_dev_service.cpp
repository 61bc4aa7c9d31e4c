#include "dev_service_http.h"
#include "reply_command_lines.h"
#include "search_reply.h"
#include "service_reply.h"
#include "service_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("controller");
const QString kPassword = QStringLiteral("p\u00E4ss &=+ word");

// The service as a console reaches it: requests built by the console's own
// URL builder, decoded the way the HTTP layer decodes them.
class ServiceFixture
{
public:
    explicit ServiceFixture(const QString &reportFile = {})
        : service({kUser, kPassword, reportFile}, [this] { return now; }, [this] { return QStringLiteral("T%1").arg(++tokens); })
    {
    }

    static QueryValues Query(const QString &url) { return DecodeQuery(QUrl(url).query(QUrl::FullyEncoded).toLatin1()); }

    ServiceReply LogOn(const QString &fcid, const QString &pass = kPassword)
    {
        return ReadServiceReply(service.ClientService(Query(ClientServiceUrl({}, {fcid, kUser, {}, pass}))));
    }
    ServiceReply KeepAlive(const QString &fcid, const QString &auth)
    {
        return ReadServiceReply(
            service.ClientService(Query(ClientServiceUrl({}, {fcid, kUser, auth, kPassword}, QStringLiteral("F||")))));
    }
    QByteArray Handoff(const QString &message)
    {
        return service.Handoff(Query(ServiceRequestUrl({}, QStringLiteral("handoff.php"), {{"handoff", message}})));
    }

    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    int tokens = 0;
    DevService service;
};


// A HANDOFF message of 21 fields with an empty flight record but for the callsign.
QString HandoffFrom(const QString &sender, const QString &target, const QString &callsign = QStringLiteral("BAW1"))
{
    QStringList fields{QStringLiteral("HANDOFF"), sender, target, callsign};
    while (fields.size() < 21)
        fields.append(QString());
    return fields.join(QStringLiteral("||"));
}

QByteArray Get(QNetworkAccessManager &reader, const QString &url, int *status)
{
    QNetworkReply *reply = reader.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(5000))
        return {};
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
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
    void silentConsolesLeaveTheList();
    void queuedHandoffsOutliveASilentConsole();
    void searchTable();
    void reportsAreAppended();
    void servesOverHttpOnLoopback();
    void programTakesNoBuiltInPassword();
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
    QTest::newRow("name in another case") << kUser.toUpper() << kPassword << "VARDEL NORTH" << false;
    QTest::newRow("no facility") << kUser << kPassword << "" << false;
    // One log-on must not put a line of its own into every console's LIST line.
    QTest::newRow("facility with a separator") << kUser << kPassword << "VARDEL||X" << false;
    QTest::newRow("facility with a LF and a KILL line") << kUser << kPassword << "VARDEL\nKILL||" << false;
    QTest::newRow("facility with a CR") << kUser << kPassword << "VARDEL\rX" << false;
    QTest::newRow("facility ending with a CR LF") << kUser << kPassword << "VARDEL\r\n" << false;
    // A "|" at either end joins the separator beside it and shifts the ids after it.
    QTest::newRow("facility beginning with a |") << kUser << kPassword << "|VARDEL" << false;
    QTest::newRow("facility ending with a |") << kUser << kPassword << "VARDEL|" << false;
    QTest::newRow("facility with a | inside") << kUser << kPassword << "VARDEL|X" << true;
}

void TestDevService::logOnChecksNameAndPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, fcid);
    QFETCH(bool, accepted);
    ServiceFixture fixture;
    const ServiceReply reply = ReadServiceReply(
        fixture.service.ClientService(ServiceFixture::Query(ClientServiceUrl({}, {fcid, user, {}, pass}))));
    QCOMPARE(reply.Refused, !accepted);
    QCOMPARE(CommandLines(reply), accepted ? QStringList({"AUTH||T1", "LIST||" + fcid + "||"}) : QStringList());
    QCOMPARE(fixture.service.ConsolesOnLine().size(), accepted ? 1 : 0);
}

void TestDevService::keepAliveNeedsTheAuthorisation()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T2")).Refused);
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QString()).Refused);
    QVERIFY(fixture.KeepAlive(QStringLiteral("GANDER"), QStringLiteral("T1")).Refused);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1"))),
             (QStringList{"AUTH||T1", "LIST||VARDEL NORTH||SHANWICK||"}));
    // A second log-on of one facility takes over: the earlier authorisation no longer serves.
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    QVERIFY(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1")).Refused);
    QCOMPARE(fixture.service.ConsolesOnLine(), (QStringList{"VARDEL NORTH", "SHANWICK"}));
}

void TestDevService::handoffIsRelayedOnceToItsTarget()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    const QString message = HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"));
    QCOMPARE(message.split("||").size(), 21);
    QCOMPARE(fixture.Handoff(message), QByteArray("RXOK\n"));

    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1"))).size(), 2);
    const ServiceReply target = fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"));
    QCOMPARE(CommandLines(target).first(), message); // passed as it comes, before AUTH and LIST
    QCOMPARE(ReplyCommandsOf(target).first().Kind, ReplyCommandKind::Handoff);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).size(), 2);
}

void TestDevService::handoffRefused_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("target not on line") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("GANDER"));
    QTest::newRow("sender not on line") << HandoffFrom(QStringLiteral("GANDER"), QStringLiteral("VARDEL NORTH"));
    QTest::newRow("20 fields") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK")).chopped(2);
    QTest::newRow("not a handoff") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK")).mid(1);
    QTest::newRow("sender ending with a |") << HandoffFrom(QStringLiteral("VARDEL NORTH|"), QStringLiteral("SHANWICK"));
    QTest::newRow("line break in a field") << HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("SHANWICK"),
                                                          QStringLiteral("BAW1\nAUTH||X"));
}

void TestDevService::handoffRefused()
{
    QFETCH(QString, message);
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.LogOn(QStringLiteral("SHANWICK"));
    QVERIFY(!fixture.Handoff(message).contains("RXOK"));
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).size(), 2);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL NORTH"), QStringLiteral("T1"))).size(), 2);
}

void TestDevService::silentConsolesLeaveTheList()
{
    ServiceFixture fixture;
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    fixture.now = fixture.now.addSecs(100);
    fixture.LogOn(QStringLiteral("SHANWICK"));
    fixture.now = fixture.now.addSecs(DevService::SilenceSeconds - 100);
    QCOMPARE(fixture.service.ConsolesOnLine().size(), 2);
    fixture.now = fixture.now.addSecs(1);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("SHANWICK"), QStringLiteral("T2"))).last(),
             QStringLiteral("LIST||SHANWICK||"));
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
    fixture.now = fixture.now.addSecs(DevService::SilenceSeconds + 1);
    fixture.LogOn(QStringLiteral("VARDEL NORTH"));
    QCOMPARE(fixture.service.ConsolesOnLine(), QStringList{"VARDEL NORTH"});
    QVERIFY(!fixture.Handoff(HandoffFrom(QStringLiteral("VARDEL NORTH"), QStringLiteral("VARDEL SOUTH"),
                                         QStringLiteral("DLH2")))
                 .contains("RXOK"));

    const ServiceReply again = fixture.LogOn(QStringLiteral("VARDEL SOUTH"));
    QCOMPARE(CommandLines(again).size(), 3);
    QCOMPARE(CommandLines(again).first(), message);
    QCOMPARE(CommandLines(fixture.KeepAlive(QStringLiteral("VARDEL SOUTH"), QStringLiteral("T4"))).size(), 2);
}

void TestDevService::searchTable()
{
    ServiceFixture fixture;
    const SearchReply found = ParseSearchReply(fixture.service.Search({{"callsign", "BAW117"}}));
    QVERIFY(found.Found);
    QCOMPARE(found.Eqpt, QStringLiteral("B744"));
    QCOMPARE(found.FL, QStringLiteral("350"));
    QCOMPARE(found.OrigDest, QStringLiteral("EGLL KJFK"));
    QVERIFY(ShowsLocation(found));
    QVERIFY(!ParseSearchReply(fixture.service.Search({{"callsign", "baw117"}})).Found);
    QVERIFY(!ParseSearchReply(fixture.service.Search({})).Found);
}

void TestDevService::reportsAreAppended()
{
    QTemporaryDir dir;
    ServiceFixture fixture(dir.filePath(QStringLiteral("reports.txt")));
    QVERIFY(fixture.service.BetaReport({{"report", QStringLiteral("1.1.309 first\r\nline \u00AB")}}));
    QVERIFY(fixture.service.BetaReport({{"report", QStringLiteral("1.1.309 ")}}));
    QFile file(dir.filePath(QStringLiteral("reports.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("----- 2026-12-14T12:00:00Z\n1.1.309 first\r\nline \xAB\n"
                                        "----- 2026-12-14T12:00:00Z\n1.1.309 \n"));
    ServiceFixture unwritable(dir.filePath(QStringLiteral("no/such/folder/reports.txt")));
    QVERIFY(!unwritable.service.BetaReport({{"report", QStringLiteral("x")}}));
}

void TestDevService::servesOverHttpOnLoopback()
{
    ServiceFixture fixture;
    DevServiceHttp http(fixture.service);
    const quint16 port = http.Listen(0);
    QVERIFY(port != 0);
    QCOMPARE(http.BaseUrl(), QStringLiteral("http://127.0.0.1:%1/Vardel/cgi-php/").arg(port));
    QNetworkAccessManager reader;
    int status = 0;
    const QByteArray logOn = Get(reader, ClientServiceUrl(http.BaseUrl(), {"VARDEL NORTH", kUser, {}, kPassword}), &status);
    QCOMPARE(status, 200);
    QCOMPARE(logOn, QByteArray("AUTH||T1\nLIST||VARDEL NORTH||\n"));
    Get(reader, http.BaseUrl() + QStringLiteral("nosuch.php?x=1"), &status);
    QCOMPARE(status, 404);
}

void TestDevService::programTakesNoBuiltInPassword()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VARDEL_DEV_PASSWORD"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARDEL_DEVSERVICE_PROGRAM), {"--user", kUser, "--port", "0"});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 2);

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
    program.kill();
    program.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestDevService)
#include "test_dev_service.moc"
