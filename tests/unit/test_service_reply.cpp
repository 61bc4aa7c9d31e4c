/*
 * Checks how the console reads a service reply body. ReadServiceReply gives the empty and refusal
 * flags, the refusal message and the network box text; its commands are reached through
 * ReplyCommandsOf, CommandLines or ForEachReplyCommand. Commands that pass as they come, such as
 * VERSION and HANDOFF, come first. AUTH and LIST each collapse to one command carrying the last
 * value taken and a count of what was left out, and past a KILL only handoffs are read. Further
 * tests cover SeparatedFields, the text helpers, ApplyListLine, ReplyNotes, RepeatedLines and
 * ConnectTimeExceeded.
 */
#include "repeated_lines.h"
#include "reply_command_lines.h"
#include "reply_notes.h"
#include "service_reply.h"
#include "shown_text.h"

#include <QtTest>

namespace {

using AtcList = std::array<QString, ListEntries>;

QList<ReplyCommand> CommandsOf(const QByteArray &body)
{
    return ReplyCommandsOf(ReadServiceReply(body));
}

// Forwards to the CommandLines that takes a ServiceReply; in its lines VERSION shows without its
// value and a refused AUTH reads "AUTH not taken".
QStringList CommandLines(const QByteArray &body)
{
    return CommandLines(ReadServiceReply(body));
}

// The lists of controllers a reply leaves, as the console fills them: entries
// 0 to 99 emptied, then every LIST line in order.
AtcList ListAfter(const QByteArray &body, AtcList list = {})
{
    // Entries from 100 on are left as the caller passed them, which is why listLines empties entry
    // 100 itself.
    std::fill(list.begin(), list.begin() + 100, QString());
    for (const ReplyCommand &command : CommandsOf(body)) {
        if (command.Kind == ReplyCommandKind::List)
            ApplyListLine(list, command.Fields);
    }
    return list;
}

// Gives the non-empty entries in list order, so gaps between them do not show.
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
    // The text carries no offset, so it is marked UTC after parsing, and both times compare in one
    // zone with no local shift.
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
    void separatedFields();
    void readServiceReply_data();
    void readServiceReply();
    void shownText_data();
    void shownText();
    void authValue_data();
    void authValue();
    void listLines_data();
    void listLines();
    void listIdsLeftOutAreCountedAndNamed();
    void listPastItsEntries();
    void linesOfOneKind_data();
    void linesOfOneKind();
    void hugeAndBinaryReplies_data();
    void hugeAndBinaryReplies();
    void handoffLinesOfTheWholeReply_data();
    void handoffLinesOfTheWholeReply();
    void replyNotesInOrderWithRepeatedReportsCounted();
    void replyNotesOfManyNames();
    void repeatedLinesByTheirBytes();
    void connectTimeExceeded_data();
    void connectTimeExceeded();
};

void TestServiceReply::replyText()
{
    // Each LF becomes CR LF, even after an existing CR, and byte 0xAB maps to U+00AB. ReceivedText
    // keeps only the first n characters, so a MiB of input yields three.
    QCOMPARE(ReplyText("A\nB\r\nC\xAB"), QStringLiteral("A\r\nB\r\r\nC\u00AB"));
    QCOMPARE(ReceivedText("ABC", 2), QStringLiteral("AB"));
    QCOMPARE(ReceivedText("\xAB", 5), QStringLiteral("\u00AB"));
    QCOMPARE(ReceivedText(QByteArray(1 << 20, 'X'), 3), QStringLiteral("XXX"));
}

void TestServiceReply::separatedFields()
{
    // Reads at most "most" fields, so the last table case shows that the reader can stop partway
    // through.
    const auto split = [](QByteArrayView text, int most) {
        QStringList fields;
        SeparatedFields reader(text, "||");
        while (reader.More() && fields.size() < most)
            fields.append(QString::fromLatin1(reader.Next()));
        return fields;
    };
    // A trailing separator yields a final empty field, and empty text yields one empty field.
    // Separators match left to right, so three bars leave one bar in the next field, while four
    // leave an empty field between.
    QCOMPARE(split("A||B||", 10), (QStringList{"A", "B", ""}));
    QCOMPARE(split("", 10), QStringList{""});
    QCOMPARE(split("A|||B", 10), (QStringList{"A", "|B"}));
    QCOMPARE(split("A||||B", 10), (QStringList{"A", "", "B"}));
    QCOMPARE(split("A||B||C||D", 2), (QStringList{"A", "B"}));
    // More stays true until Next has returned the last field, even though no separator follows it.
    SeparatedFields last("A||B", "||");
    last.Next();
    QVERIFY(last.More());
    QCOMPARE(last.Next(), QByteArrayView("B"));
    QVERIFY(!last.More());
}

void TestServiceReply::readServiceReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("commands");

    // Command lines come back in a fixed order: HANDOFF and VERSION as they arrive, then the one
    // AUTH and the one LIST. VERSION shows without its value.
    QTest::newRow("good reply") << QByteArray("AUTH||T1\nLIST||A||B||\nHANDOFF||x||y||z\nVERSION||2\n") << false << ""
                                << QStringList{"HANDOFF||x||y||z", "VERSION", "AUTH||T1", "LIST||A||B||"};
    // A command line runs only once its line break has arrived, but a refusal is recognised even
    // without one.
    QTest::newRow("one line without a break runs nothing") << QByteArray("AUTH||T1") << false << "" << QStringList{};
    QTest::newRow("refusal on one line without a break") << QByteArray("ERROR||Bad password") << true
                                                          << "Bad password" << QStringList{};
    // The refusal message is the second field, up to the next separator. A refused reply runs none
    // of its commands, including those on later lines.
    QTest::newRow("refusal message ends at the next separator")
        << QByteArray("ERROR||Bad password||code 7\nAUTH||T1\n") << true << "Bad password" << QStringList{};
    // With no separator, the message is the whole first line less its LF, CR included. The rows
    // refuse only when the first line's first field holds ERROR in upper case.
    QTest::newRow("refusal without a separator shows the whole line")
        << QByteArray("SERVER ERROR: try later\r\n") << true << "SERVER ERROR: try later\r" << QStringList{};
    QTest::newRow("bare ERROR") << QByteArray("ERROR\n") << true << "ERROR" << QStringList{};
    QTest::newRow("SERVER ERROR as the command") << QByteArray("SERVER ERROR||down\n") << true << "down"
                                                 << QStringList{};
    QTest::newRow("ERROR in a handoff's remarks refuses nothing")
        << QByteArray("HANDOFF||A||B||RTE ERROR CORRECTED\nAUTH||T\n") << false << ""
        << QStringList{"HANDOFF||A||B||RTE ERROR CORRECTED", "AUTH||T"};
    QTest::newRow("ERROR in the second field refuses nothing") << QByteArray("AUTH||ERROR\n") << false << ""
                                                               << QStringList{"AUTH||ERROR"};
    // An oversized refusal is cut to MaxBoxCharacters - 1 characters and an ellipsis.
    QTest::newRow("refusal of megabytes is cut to a box")
        << QByteArray("ERROR||" + QByteArray(1 << 20, 'E') + "\n") << true
        << QString(MaxBoxCharacters - 1, QLatin1Char('E')) + QChar(0x2026) << QStringList{};
    QTest::newRow("ERROR in lower case is no refusal") << QByteArray("error||x\nAUTH||T\n") << false << ""
                                                       << QStringList{"AUTH||T"};
    QTest::newRow("ERROR on a later line is no refusal") << QByteArray("AUTH||T\nERROR||x\n") << false << ""
                                                         << QStringList{"AUTH||T"};
    // A CR before the LF is left off the command line, so the LIST still ends on its separator;
    // handoffs read after a KILL keep theirs.
    QTest::newRow("CR LF: the CR ends the line, not the token")
        << QByteArray("AUTH||T1\r\nLIST||A||\r\n") << false << "" << QStringList{"AUTH||T1", "LIST||A||"};
    QTest::newRow("KILL without separator is ignored") << QByteArray("KILL\nAUTH||T\n") << false << ""
                                                       << QStringList{"AUTH||T"};
    // KILL needs a separator. Once it is taken, no later AUTH or LIST line is read, and it shows
    // as KILL alone.
    QTest::newRow("lines after KILL are not read") << QByteArray("AUTH||A\nKILL||now\nAUTH||B\nLIST||X||\n") << false
                                                   << "" << QStringList{"AUTH||A", "KILL"};
    QTest::newRow("VERSION twice runs twice") << QByteArray("VERSION||2\nVERSION||2\n") << false << ""
                                              << QStringList{"VERSION", "VERSION"};
    // Command names match only in upper case and only as the whole first field. Lines without a
    // separator, blank lines and unknown names such as PING run nothing.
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
    QCOMPARE(reply.Refused, refused);
    QCOMPARE(reply.Refusal, refusal);
    QCOMPARE(CommandLines(body), commands);
}

void TestServiceReply::shownText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    // A cut line shows MaxShownLineCharacters - 1 characters and an ellipsis, then its break.
    const QString cutLine = QString(MaxShownLineCharacters - 1, QLatin1Char('L')) + QChar(0x2026);
    QTest::newRow("LF lines") << QByteArray("AUTH||T\nLIST||A||\n") << "AUTH||T\nLIST||A||\n";
    // A CR just before a LF is dropped from the shown text, while a lone CR at the very end stays.
    QTest::newRow("CR LF lines show one break") << QByteArray("AUTH||T\r\n\r\n") << "AUTH||T\n\n";
    QTest::newRow("a piece without a break") << QByteArray("A\nB\r") << "A\nB\r";
    QTest::newRow("a long line cut") << QByteArray(QByteArray(100'000, 'L') + "\nNEXT\n") << cutLine + "\nNEXT\n";
    QTest::newRow("a long piece cut") << QByteArray(100'000, 'L') << cutLine;
    // 0x80 shows as U+20AC, so the bytes are not read as Latin-1.
    QTest::newRow("code page") << QByteArray("\xE9\x80\n") << QStringLiteral("\u00E9\u20AC\n");
    QTest::newRow("empty") << QByteArray() << "";
}

// The network box shows every line, each cut to what a box shows of a line.
void TestServiceReply::shownText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QCOMPARE(ReadServiceReply(body).Text, shown);
}

void TestServiceReply::authValue_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("taken"); // empty: not taken
    // A token is taken up to the next separator, and only if it has at most MaxAuthCharacters
    // characters and no control character. Bytes at 0x80 and above are accepted.
    QTest::newRow("token") << QByteArray("T1") << "T1";
    QTest::newRow("up to the next separator") << QByteArray("T1||more") << "T1";
    QTest::newRow("at the limit") << QByteArray(MaxAuthCharacters, 'A') << QString(MaxAuthCharacters, QLatin1Char('A'));
    QTest::newRow("one over the limit") << QByteArray(MaxAuthCharacters + 1, 'A') << "";
    QTest::newRow("16 MiB") << QByteArray(16 << 20, 'A') << "";
    QTest::newRow("NUL") << QByteArray("\0T", 2) << "";
    QTest::newRow("ESC") << QByteArray("T\x1B[31m") << "";
    QTest::newRow("DEL") << QByteArray("T\x7F") << "";
    QTest::newRow("CR inside") << QByteArray("T\rX") << "";
    QTest::newRow("TAB") << QByteArray("T\tX") << "";
    QTest::newRow("code page") << QByteArray("T\xE9") << QStringLiteral("T\u00E9");
}

// A token the console would send back with every keep-alive: a huge or forged
// one is not taken.
void TestServiceReply::authValue()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, taken);
    const QList<ReplyCommand> commands = CommandsOf("AUTH||" + value + "\n");
    QCOMPARE(commands.size(), 1);
    // A refused token leaves the single AUTH command with no field and a LeftOut count of 1.
    QCOMPARE(commands.first().Fields, taken.isEmpty() ? QStringList() : QStringList{taken});
    QCOMPARE(commands.first().LeftOut, taken.isEmpty() ? 1 : 0);
}

void TestServiceReply::listLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");
    // Each id must be followed by a separator. Whatever comes after the last separator is dropped
    // without being judged, and that is also where a trailing CR lands.
    QTest::newRow("ids between the separators") << QByteArray("LIST||VARDEL NORTH||SHANWICK||\n")
                                                << QStringList{"VARDEL NORTH", "SHANWICK"};
    QTest::newRow("without the final separator the last id is lost") << QByteArray("LIST||A||B\n")
                                                                     << QStringList{"A"};
    QTest::newRow("CR LF: the CR is after the final separator") << QByteArray("LIST||A||B||\r\n")
                                                                << QStringList{"A", "B"};
    // Entries are written from 0 without emptying the rest, so a shorter second LIST leaves B and
    // C from the first.
    QTest::newRow("second LIST overwrites from entry 0") << QByteArray("LIST||A||B||C||\nLIST||X||\n")
                                                         << QStringList{"X", "B", "C"};
    QTest::newRow("no LIST leaves nobody") << QByteArray("AUTH||T\n") << QStringList{};
    QTest::newRow("LIST without ids") << QByteArray("LIST||\n") << QStringList{};
    const QByteArray name64(MaxShownNameCharacters, 'N');
    // An id of exactly MaxShownNameCharacters is kept. One character more, or any control byte,
    // leaves it out, and the next id takes its entry.
    QTest::newRow("an id of a shown name's length") << QByteArray("LIST||" + name64 + "||B||\n")
                                                    << QStringList{QString::fromLatin1(name64), "B"};
    QTest::newRow("a longer id is left out, the next moves up") << QByteArray("LIST||" + name64 + "N||B||\n")
                                                               << QStringList{"B"};
    QTest::newRow("an id of 8 MiB") << QByteArray("LIST||A||" + QByteArray(8 << 20, 'Q') + "||B||\n")
                                    << QStringList{"A", "B"};
    // The explicit length keeps the NUL inside the body.
    QTest::newRow("ids holding control characters") << QByteArray("LIST||EV\x1B[31mIL||N\0UL||B\tC||D\x7F||E||\n", 36)
                                                    << QStringList{"E"};
    QTest::newRow("the field after the final separator is not judged") << QByteArray("LIST||A||\x1B\n")
                                                                       << QStringList{"A"};
}

void TestServiceReply::listLines()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    AtcList before;
    // Every entry starts as OLD except 100, which ListAfter does not empty.
    before.fill(QStringLiteral("OLD"));
    before[100].clear();
    QCOMPARE(Filled(ListAfter(body, before)), ids);
}

void TestServiceReply::listIdsLeftOutAreCountedAndNamed()
{
    QByteArray body = "LIST||";
    // Eight 100-character ids and one holding ESC are left out, nine in all. Only MaxReportedNames
    // of their names are kept, each cut to a shown name's length with an ellipsis.
    for (int id = 0; id < 8; ++id)
        body += QByteArray(100, char('A' + id)) + "||";
    body += "GOOD||EV\x1BIL||\n";
    const QList<ReplyCommand> commands = CommandsOf(body);
    QCOMPARE(commands.size(), 1);
    const ReplyCommand &list = commands.first();
    QCOMPARE(list.Fields, QStringList{"GOOD"});
    QCOMPARE(list.LeftOut, 9);
    QCOMPARE(list.LeftOutNames.size(), MaxReportedNames);
    QCOMPARE(list.LeftOutNames.first(), QString(MaxShownNameCharacters - 1, QLatin1Char('A')) + QChar(0x2026));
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

void TestServiceReply::linesOfOneKind_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("authLeftOut");
    QTest::addColumn<int>("listLeftOut");
    const QByteArray longToken = "AUTH||" + QByteArray(MaxAuthCharacters + 1, 'A') + "\n";
    // Only the last AUTH value taken is passed. Refused values count in LeftOut whether they come
    // before or after it, and with none taken the line reads "AUTH not taken".
    QTest::newRow("the last AUTH value") << QByteArray("AUTH||A\nAUTH||B\nAUTH||C\n") << QStringList{"AUTH||C"} << 0 << 0;
    QTest::newRow("values refused after one taken") << "AUTH||A\nAUTH||T\x1B\n" + longToken << QStringList{"AUTH||A"}
                                                    << 2 << 0;
    QTest::newRow("a value taken after one refused") << QByteArray("AUTH||T\x1B\nAUTH||B\r\n") << QStringList{"AUTH||B"} << 1 << 0;
    QTest::newRow("every value refused") << QByteArray("AUTH||\x1B\nAUTH||\x7F\n") << QStringList{"AUTH not taken"} << 2
                                         << 0;
    QTest::newRow("a later LIST of more ids") << QByteArray("LIST||X||\nLIST||A||B||C||\n")
                                              << QStringList{"LIST||A||B||C||"} << 0 << 0;
    QTest::newRow("LIST lines of fewer ids each") << QByteArray("LIST||A||B||C||D||\nLIST||E||F||G||\nLIST||H||I||\nLIST||J||\n")
                                                  << QStringList{"LIST||J||I||G||D||"} << 0 << 0;
    QTest::newRow("a shorter LIST between longer ones")
        << QByteArray("LIST||A||B||C||\nLIST||D||\nLIST||E||F||\nLIST||G||\n") << QStringList{"LIST||G||F||C||"} << 0 << 0;
    // A LIST of no ids writes nothing, so the earlier ids stand.
    QTest::newRow("a LIST of no ids changes nothing") << QByteArray("LIST||A||B||\nLIST||\n") << QStringList{"LIST||A||B||"}
                                                      << 0 << 0;
    // Left-out ids add up across lines: the ESC id, the 65-character id and the lone ESC make 3.
    // The third line writes nothing, so B and C from the second line stand.
    QTest::newRow("ids left out of every line") << "LIST||EV\x1BIL||A||\nLIST||" + QByteArray(65, 'L') + "||B||C||\nLIST||\x1B||\n"
                                                << QStringList{"LIST||B||C||"} << 0 << 3;
    QTest::newRow("passed after the lines passed as they come")
        << QByteArray("AUTH||A\nVERSION||1\nLIST||X||\nHANDOFF||h\n") << QStringList{"VERSION", "HANDOFF||h", "AUTH||A", "LIST||X||"}
        << 0 << 0;
    // Commands that pass as they come are listed first, then AUTH and LIST from before the KILL,
    // then KILL, then handoffs, which are still read after it.
    QTest::newRow("passed before a KILL, none read after it")
        << QByteArray("AUTH||A\nLIST||X||Y||\nVERSION||1\nKILL||k\nAUTH||B\nLIST||Z||\nVERSION||2\nHANDOFF||h\n")
        << QStringList{"VERSION", "AUTH||A", "LIST||X||Y||", "KILL", "HANDOFF||h"} << 0 << 0;
    QTest::newRow("none before a KILL") << QByteArray("KILL||k\nAUTH||B\nLIST||Z||\n") << QStringList{"KILL"} << 0 << 0;
}

// Each AUTH and LIST line replaces what the ones before it gave: the reply
// passes one command of each kind, with what shows after the last of them and
// the count of what was left out on the way.
void TestServiceReply::linesOfOneKind()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, commands);
    QFETCH(int, authLeftOut);
    QFETCH(int, listLeftOut);
    QCOMPARE(CommandLines(body), commands);
    for (const ReplyCommand &command : CommandsOf(body)) {
        if (command.Kind == ReplyCommandKind::Auth)
            QCOMPARE(command.LeftOut, authLeftOut);
        if (command.Kind == ReplyCommandKind::List)
            QCOMPARE(command.LeftOut, listLeftOut);
    }
}

void TestServiceReply::hugeAndBinaryReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("a line of a MiB before a command") << QByteArray(QByteArray(1 << 20, 'A') + "\nAUTH||T\n")
                                                      << QStringList{"AUTH||T"};
    // None of these floods of separators, breaks or CR LF pairs forms a command.
    QTest::newRow("separators only") << QByteArray("|||||\n").repeated(100'000) << QStringList{};
    QTest::newRow("line feeds only") << QByteArray(1 << 20, '\n') << QStringList{};
    QTest::newRow("CR LF only") << QByteArray("\r\n").repeated(1 << 19) << QStringList{};
    // The explicit length keeps the NULs. The NUL in the AUTH value refuses it, while VERSION
    // still runs with a NUL value.
    QTest::newRow("NUL lines") << QByteArray("\0\0\nAUTH||\0T\nVERSION||\0\n", 23) << QStringList{"VERSION", "AUTH not taken"};
    QByteArray binary;
    // 4096 bytes stepping by 37 modulo 256, which passes through every byte value; the row expects
    // no command from them.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 37 % 256);
    QTest::newRow("binary") << binary << QStringList{};
}

// However many lines, separators or breaks a reply holds, only its command
// lines are read, and the text shown stays what a box is given.
void TestServiceReply::hugeAndBinaryReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, commands);
    const ServiceReply reply = ReadServiceReply(body);
    // A non-empty body is never Empty, and its shown text must stay within MaxTextBoxCharacters.
    QVERIFY(!reply.Empty);
    QVERIFY(reply.Text.size() <= MaxTextBoxCharacters);
    QCOMPARE(CommandLines(body), commands);
}

void TestServiceReply::handoffLinesOfTheWholeReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("handoffs");
    // HANDOFF needs a separator and a line break, matches in upper case only, and is dropped when
    // the reply is refused.
    QTest::newRow("before and after a KILL") << QByteArray("HANDOFF||a\nKILL||now\nAUTH||B\nHANDOFF||b\nHANDOFF\n")
                                             << QStringList{"HANDOFF||a", "HANDOFF||b"};
    // After a KILL, the CR of a CR LF stays in the handoff line.
    QTest::newRow("CR LF after a KILL") << QByteArray("KILL||x\r\nHANDOFF||b||c\r\n") << QStringList{"HANDOFF||b||c\r"};
    QTest::newRow("no line break after the last") << QByteArray("KILL||x\nHANDOFF||b") << QStringList{};
    QTest::newRow("refusal") << QByteArray("ERROR||no\nHANDOFF||a\n") << QStringList{};
    QTest::newRow("lower case") << QByteArray("KILL||x\nhandoff||a\n") << QStringList{};
    QTest::newRow("among the other commands") << QByteArray("AUTH||A\nLIST||X||\nVERSION||2\nHANDOFF||a\nAUTH||B\n")
                                              << QStringList{"HANDOFF||a"};
}

// Nothing else is read past a KILL, but every relayed handoff is; a caller
// that takes handoffs alone gets every one of them and nothing else.
void TestServiceReply::handoffLinesOfTheWholeReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, handoffs);
    QStringList taken;
    for (const QString &line : CommandLines(body)) {
        if (line.startsWith(QLatin1String("HANDOFF||")))
            taken.append(line);
    }
    QCOMPARE(taken, handoffs);
    QStringList alone;
    // With HandoffsOnly, the callback must see only Handoff commands, in the same order the full
    // command list gives them.
    ForEachReplyCommand(
        ReadServiceReply(body),
        [&alone](const ReplyCommand &command) {
            QCOMPARE(command.Kind, ReplyCommandKind::Handoff);
            alone.append(QString::fromLatin1(command.Line));
        },
        CommandsTaken::HandoffsOnly);
    QCOMPARE(alone, handoffs);
}

void TestServiceReply::replyNotesInOrderWithRepeatedReportsCounted()
{
    ReplyNotes notes;
    // Repeated reports fold into their first place with a TIMES count. AddHistory lines go only to
    // the history, and AddLog lines only to the log.
    notes.AddReport(QStringLiteral("UNABLE A"));
    notes.AddHistory(QStringLiteral("NEW VERSION"), false);
    notes.AddReport(QStringLiteral("UNABLE B"));
    notes.AddReport(QStringLiteral("UNABLE A"));
    notes.AddLog(QStringLiteral("KILLED"));
    notes.AddReport(QStringLiteral("UNABLE A"));
    notes.AddHistory(QStringLiteral("X received"), false);
    QCOMPARE(notes.HistoryLines(), (QStringList{"UNABLE A (3 TIMES)", "NEW VERSION", "UNABLE B", "X received"}));
    // LastShownLine is the history index of the last report line, here UNABLE B at 2, and -1 when
    // no report was added.
    QCOMPARE(notes.LastShownLine(), 2);
    QCOMPARE(notes.LogLines(), (QStringList{"UNABLE A (3 TIMES)", "UNABLE B", "KILLED"}));

    ReplyNotes quiet;
    quiet.AddHistory(QStringLiteral("NEW VERSION"), false);
    QCOMPARE(quiet.LastShownLine(), -1);
    QCOMPARE(quiet.LogLines(), QStringList());
    QCOMPARE(ReplyNotes().HistoryLines(), QStringList());

    ReplyNotes versions;
    // Repeated history and log lines are counted the same way as reports.
    for (int i = 0; i < 1000; ++i)
        versions.AddHistory(QStringLiteral("NEW VERSION"), false);
    versions.AddLog(QStringLiteral("KILLED"));
    versions.AddLog(QStringLiteral("KILLED"));
    QCOMPARE(versions.HistoryLines(), QStringList{"NEW VERSION (1000 TIMES)"});
    QCOMPARE(versions.LogLines(), QStringList{"KILLED (2 TIMES)"});
}

// A kind of report comes once a reply, with its count and its first few names.
void TestServiceReply::replyNotesOfManyNames()
{
    ReplyNotes notes;
    // Reports group by their kind, the first argument. The first text stays although later texts
    // differ, followed by the count and the first five names.
    notes.AddReport(QStringLiteral("misaddressed"), QStringLiteral("UNABLE X0 TO Z"), {QStringLiteral("X0")});
    notes.AddHistory(QStringLiteral("A1 received"), false);
    for (int i = 1; i < 100'000; ++i)
        notes.AddReport(QStringLiteral("misaddressed"), QStringLiteral("UNABLE X%1 TO Y").arg(i), {QStringLiteral("X%1").arg(i)});
    notes.AddReport(QStringLiteral("full"), QStringLiteral("UNABLE F FULL"), {QStringLiteral("F")});
    notes.AddReport(QStringLiteral("full"), QStringLiteral("UNABLE F FULL"), {QStringLiteral("F")});
    // CountReport adds one to a kind already reported and returns true; an unreported kind returns
    // false and adds no line.
    QVERIFY(notes.CountReport(QStringLiteral("full"), {QStringLiteral("F")}));
    QVERIFY(!notes.CountReport(QStringLiteral("not reported yet"), {QStringLiteral("G")}));
    // The last argument adds 7 at once; with the later CountReport this gives 8, and the repeated
    // A is named only once.
    notes.AddReport(QStringLiteral("list"), QStringLiteral("LEFT OUT A"), {"A", "B", "A"}, 7);
    QVERIFY(notes.CountReport(QStringLiteral("list"), {QStringLiteral("C")}));
    const QStringList expected{"UNABLE X0 TO Z (100000 TIMES: X0, X1, X2, X3, X4)", "A1 received",
                               "UNABLE F FULL (3 TIMES)", "LEFT OUT A (8 TIMES: A, B, C)"};
    QCOMPARE(notes.HistoryLines(), expected);
    QCOMPARE(notes.LogLines(), (QStringList{expected[0], expected[2], expected[3]}));
    QCOMPARE(notes.LastShownLine(), 3);
}

// A line is known again by its bytes, wherever they lie; lines past the
// first ones remembered are not.
void TestServiceReply::repeatedLinesByTheirBytes()
{
    RepeatedLines repeated;
    const QByteArray body = "HANDOFF||A\nHANDOFF||B\n";
    // The slices point into body, which outlives every lookup here. The second line is remembered
    // with an empty kind and no names.
    repeated.Remember(QByteArrayView(body).first(10), {QStringLiteral("UNABLE 4"), {QStringLiteral("A")}});
    repeated.Remember(QByteArrayView(body).sliced(11, 10), {});
    const QByteArray again = "HANDOFF||A";
    QVERIFY(repeated.Earlier(again) != nullptr);
    QCOMPARE(repeated.Earlier(again)->Kind, QStringLiteral("UNABLE 4"));
    QCOMPARE(repeated.Earlier(again)->Names, QStringList{"A"});
    QVERIFY(repeated.Earlier("HANDOFF||B") != nullptr);
    QVERIFY(repeated.Earlier("HANDOFF||B")->Kind.isEmpty());
    QVERIFY(repeated.Earlier("HANDOFF||C") == nullptr);
    // A trailing CR makes the bytes differ, so there is no match.
    QVERIFY(repeated.Earlier("HANDOFF||A\r") == nullptr);

    QList<QByteArray> lines;
    // One line more than MaxRemembered: the last one is not kept, while the one before it still
    // is.
    for (qsizetype n = 0; n <= RepeatedLines::MaxRemembered; ++n)
        lines.append("L" + QByteArray::number(n));
    RepeatedLines full;
    for (const QByteArray &line : lines)
        full.Remember(line, {});
    QVERIFY(full.Earlier(lines[RepeatedLines::MaxRemembered - 1]) != nullptr);
    QVERIFY(full.Earlier(lines.last()) == nullptr);
}

void TestServiceReply::connectTimeExceeded_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("exceeded");
    // Minutes are counted on the clock with seconds dropped, so 12:00:59 to 13:00:00 is 60 minutes
    // and 12:00:00 to 12:59:59 is 59.
    QTest::newRow("59 clock minutes") << "2026-12-14T12:00:00" << "2026-12-14T12:59:59" << false;
    QTest::newRow("60 clock minutes") << "2026-12-14T12:00:59" << "2026-12-14T13:00:00" << true;
    QTest::newRow("seconds are dropped, not rounded") << "2026-12-14T12:00:30" << "2026-12-14T13:00:29" << true;
    QTest::newRow("over midnight") << "2026-12-14T23:30:00" << "2026-12-15T00:29:59" << false;
    QTest::newRow("over midnight, an hour") << "2026-12-14T23:30:00" << "2026-12-15T00:30:00" << true;
    // A now earlier than the connect time is never counted as exceeded.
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
