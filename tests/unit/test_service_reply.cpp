#include "reply_notes.h"
#include "service_reply.h"

#include <QtTest>

namespace {

using AtcList = std::array<QString, 101>;

// The lists of controllers a reply leaves, as the console fills them: entries
// 0 to 99 emptied, then every LIST line in order.
AtcList ListAfter(const QByteArray &body, AtcList list = {})
{
    const ServiceReply reply = ReadServiceReply(body);
    std::fill(list.begin(), list.begin() + 100, QString());
    for (const ReplyCommand &command : reply.Commands) {
        if (command.Kind == ReplyCommandKind::List)
            ApplyListLine(list, command.Fields);
    }
    return list;
}

QStringList Filled(const AtcList &list)
{
    QStringList ids;
    for (const QString &id : list) {
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

QDateTime At(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}

} // namespace

class TestServiceReply : public QObject
{
    Q_OBJECT

private slots:
    void replyText();
    void readServiceReply_data();
    void readServiceReply();
    void listLines_data();
    void listLines();
    void listPastItsEntries();
    void hugeAndBinaryReplies();
    void handoffLinesOfTheWholeReply_data();
    void handoffLinesOfTheWholeReply();
    void replyNotesInOrderWithRepeatedReportsCounted();
    void connectTimeExceeded_data();
    void connectTimeExceeded();
};

void TestServiceReply::replyText()
{
    QCOMPARE(ReplyText("A\nB\r\nC\xAB"), QStringLiteral("A\r\nB\r\r\nC\u00AB"));
    QCOMPARE(ReplyLines(QStringLiteral("A\r\nB\r\r\ntail")), (QStringList{"A", "B\r"}));
    QCOMPARE(ReplyLines(QStringLiteral("no break")), QStringList());
    QCOMPARE(ReplyLines(QStringLiteral("A\r\n")), QStringList{"A"});
}

void TestServiceReply::readServiceReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("good reply") << QByteArray("AUTH||T1\nLIST||A||B||\nHANDOFF||x||y||z\nVERSION||2\n") << false << ""
                                << QStringList{"AUTH||T1", "LIST||A||B||", "HANDOFF||x||y||z", "VERSION||2"};
    QTest::newRow("one line without a break runs nothing") << QByteArray("AUTH||T1") << false << "" << QStringList{};
    QTest::newRow("refusal on one line without a break") << QByteArray("ERROR||Bad password") << true
                                                          << "Bad password" << QStringList{};
    QTest::newRow("refusal message ends at the next separator")
        << QByteArray("ERROR||Bad password||code 7\nAUTH||T1\n") << true << "Bad password" << QStringList{};
    QTest::newRow("refusal without a separator shows the whole line")
        << QByteArray("SERVER ERROR: try later\r\n") << true << "SERVER ERROR: try later\r" << QStringList{};
    QTest::newRow("ERROR in lower case is no refusal") << QByteArray("error||x\nAUTH||T\n") << false << ""
                                                       << QStringList{"AUTH||T"};
    QTest::newRow("ERROR on a later line is no refusal") << QByteArray("AUTH||T\nERROR||x\n") << false << ""
                                                         << QStringList{"AUTH||T"};
    QTest::newRow("CR LF leaves a CR on the last field") << QByteArray("AUTH||T1\r\nLIST||A||\r\n") << false << ""
                                                         << QStringList{"AUTH||T1\r", "LIST||A||\r"};
    QTest::newRow("KILL without separator is ignored") << QByteArray("KILL\nAUTH||T\n") << false << ""
                                                       << QStringList{"AUTH||T"};
    QTest::newRow("lines after KILL are not read") << QByteArray("AUTH||A\nKILL||now\nAUTH||B\nLIST||X||\n") << false
                                                   << "" << QStringList{"AUTH||A", "KILL||now"};
    QTest::newRow("VERSION twice runs twice") << QByteArray("VERSION||2\nVERSION||2\n") << false << ""
                                              << QStringList{"VERSION||2", "VERSION||2"};
    QTest::newRow("commands compare case and whole field")
        << QByteArray("auth||x\nAUTHX||y\n AUTH||z\nAUTH\n\n||\nPING||1\n") << false << "" << QStringList{};
    QTest::newRow("empty body") << QByteArray() << false << "" << QStringList{};
}

void TestServiceReply::readServiceReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(QString, refusal);
    QFETCH(QStringList, commands);
    const ServiceReply reply = ReadServiceReply(body);
    QCOMPARE(reply.Empty, body.isEmpty());
    QCOMPARE(reply.Text, ReplyText(body));
    QCOMPARE(reply.Refused, refused);
    QCOMPARE(reply.Refusal, refusal);
    QStringList lines;
    for (const ReplyCommand &command : reply.Commands) {
        lines.append(command.Line);
        QCOMPARE(command.Fields, command.Line.split(QStringLiteral("||")));
    }
    QCOMPARE(lines, commands);
}

void TestServiceReply::listLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("ids between the separators") << QByteArray("LIST||VARDEL NORTH||SHANWICK||\n")
                                                << QStringList{"VARDEL NORTH", "SHANWICK"};
    QTest::newRow("without the final separator the last id is lost") << QByteArray("LIST||A||B\n")
                                                                     << QStringList{"A"};
    QTest::newRow("CR LF: the CR is after the final separator") << QByteArray("LIST||A||B||\r\n")
                                                                << QStringList{"A", "B"};
    QTest::newRow("second LIST overwrites from entry 0") << QByteArray("LIST||A||B||C||\nLIST||X||\n")
                                                         << QStringList{"X", "B", "C"};
    QTest::newRow("no LIST leaves nobody") << QByteArray("AUTH||T\n") << QStringList{};
    QTest::newRow("LIST without ids") << QByteArray("LIST||\n") << QStringList{};
}

void TestServiceReply::listLines()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    AtcList before;
    before.fill(QStringLiteral("OLD"));
    before[100].clear();
    QCOMPARE(Filled(ListAfter(body, before)), ids);
}

// Entry 100 takes the 101st id; later ids are not taken.
void TestServiceReply::listPastItsEntries()
{
    QByteArray body = "LIST||";
    for (int id = 1; id <= 10000; ++id)
        body += "C" + QByteArray::number(id) + "||";
    const AtcList list = ListAfter(body + "\n");
    QCOMPARE(list[0], QStringLiteral("C1"));
    QCOMPARE(list[99], QStringLiteral("C100"));
    QCOMPARE(list[100], QStringLiteral("C101"));
}

void TestServiceReply::hugeAndBinaryReplies()
{
    const QByteArray megabyteLine(1 << 20, 'A');
    ServiceReply reply = ReadServiceReply(megabyteLine + "\nAUTH||T\n");
    QCOMPARE(reply.Commands.size(), 1);
    QCOMPARE(reply.Text.size(), (1 << 20) + 11);

    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 37 % 256);
    reply = ReadServiceReply(binary);
    QVERIFY(!reply.Empty);
    QCOMPARE(ReadServiceReply(QByteArray("\0\0\nAUTH||\0T\n", 12)).Commands.first().Fields.at(1),
             QString(QChar(0)) + QLatin1Char('T'));
}

void TestServiceReply::handoffLinesOfTheWholeReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("handoffs");
    QTest::newRow("before and after a KILL") << QByteArray("HANDOFF||a\nKILL||now\nAUTH||B\nHANDOFF||b\nHANDOFF\n")
                                             << QStringList{"HANDOFF||a", "HANDOFF||b"};
    QTest::newRow("CR LF after a KILL") << QByteArray("KILL||x\r\nHANDOFF||b||c\r\n") << QStringList{"HANDOFF||b||c\r"};
    QTest::newRow("no line break after the last") << QByteArray("KILL||x\nHANDOFF||b") << QStringList{};
    QTest::newRow("refusal") << QByteArray("ERROR||no\nHANDOFF||a\n") << QStringList{};
    QTest::newRow("lower case") << QByteArray("KILL||x\nhandoff||a\n") << QStringList{};
}

// Nothing else is read past a KILL, but every relayed handoff is.
void TestServiceReply::handoffLinesOfTheWholeReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, handoffs);
    const ServiceReply reply = ReadServiceReply(body);
    QCOMPARE(HandoffLines(reply), handoffs);
    if (!reply.Commands.isEmpty() && reply.Commands.last().Kind != ReplyCommandKind::Kill)
        QVERIFY(reply.HandoffsAfterKill.isEmpty());
}

void TestServiceReply::replyNotesInOrderWithRepeatedReportsCounted()
{
    ReplyNotes notes;
    notes.AddReport(QStringLiteral("UNABLE A"));
    notes.AddHistory(QStringLiteral("NEW VERSION"), false);
    notes.AddReport(QStringLiteral("UNABLE B"));
    notes.AddReport(QStringLiteral("UNABLE A"));
    notes.AddLog(QStringLiteral("KILLED"));
    notes.AddReport(QStringLiteral("UNABLE A"));
    notes.AddHistory(QStringLiteral("X received"), false);
    QCOMPARE(notes.HistoryLines(), (QStringList{"UNABLE A (3 TIMES)", "NEW VERSION", "UNABLE B", "X received"}));
    QCOMPARE(notes.LastShownLine(), 2);
    QCOMPARE(notes.LogLines(), (QStringList{"UNABLE A (3 TIMES)", "UNABLE B", "KILLED"}));

    ReplyNotes quiet;
    quiet.AddHistory(QStringLiteral("NEW VERSION"), false);
    QCOMPARE(quiet.LastShownLine(), -1);
    QCOMPARE(quiet.LogLines(), QStringList());
    QCOMPARE(ReplyNotes().HistoryLines(), QStringList());
}

void TestServiceReply::connectTimeExceeded_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("exceeded");
    QTest::newRow("59 clock minutes") << "2026-12-14T12:00:00" << "2026-12-14T12:59:59" << false;
    QTest::newRow("60 clock minutes") << "2026-12-14T12:00:59" << "2026-12-14T13:00:00" << true;
    QTest::newRow("seconds are dropped, not rounded") << "2026-12-14T12:00:30" << "2026-12-14T13:00:29" << true;
    QTest::newRow("over midnight") << "2026-12-14T23:30:00" << "2026-12-15T00:29:59" << false;
    QTest::newRow("over midnight, an hour") << "2026-12-14T23:30:00" << "2026-12-15T00:30:00" << true;
    QTest::newRow("clock set back") << "2026-12-14T12:00:00" << "2026-12-14T10:00:00" << false;
}

void TestServiceReply::connectTimeExceeded()
{
    QFETCH(QString, connect);
    QFETCH(QString, now);
    QFETCH(bool, exceeded);
    QCOMPARE(ConnectTimeExceeded(At(connect), At(now)), exceeded);
}

QTEST_APPLESS_MAIN(TestServiceReply)
#include "test_service_reply.moc"
