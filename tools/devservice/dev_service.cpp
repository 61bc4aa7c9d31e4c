/*
 * Answers console requests for a development service: it logs consoles on, relays handoffs, looks
 * up flights in a fixed table and appends beta reports to a file. DecodeQuery turns a
 * percent-encoded query into names and values, which ClientService, Handoff, Search and BetaReport
 * read. Logged-on consoles live in m_consoles, each with its facility id, token and the time it
 * was last heard. ClientService and Handoff first drop consoles that have been silent too long.
 * Handoffs wait in m_handoffs until the target console's next keep-alive carries them in its
 * reply.
 */
#include "dev_service.h"

#include "codepage.h"
#include "console_bounds.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString Separator = QStringLiteral("||");

QByteArray Line(const QString &text)
{
    return ToCodePage(text) + '\n';
}

QByteArray Refusal(const QString &message)
{
    // A refusal is one line, such as "ERROR||Choose a facility".
    return Line(QStringLiteral("ERROR||") + message);
}

// Compares in time that does not depend on where the texts first differ.
bool SameSecret(const QString &given, const QString &expected)
{
    const QByteArray a = given.toUtf8();
    const QByteArray b = expected.toUtf8();
    // A length mismatch sets a bit up front, and the loop still covers every byte of expected.
    // Missing bytes of a shorter given text compare as zero.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < b.size(); ++i)
        difference |= static_cast<unsigned char>(b.at(i)) ^ static_cast<unsigned char>(i < a.size() ? a.at(i) : 0);
    return difference == 0;
}

struct SearchEntry {
    const char *callsign;
    // The fields are joined by "::", and Search puts the callsign and "::" before them.
    const char *reply; // fields 1 to 9 of a found flight
};

// Fields: callsign, member id, name, equipment, ground speed, altitude, origin
// and destination, remarks, route, location.
constexpr SearchEntry SearchTable[] = {
    {"BAW117", "811001::Pilot One::H/B744/L::480::35000::EGLL KJFK::SELCAL ADFG::NATC 5530 5640 5750::over the ocean"},
    {"DLH400", "811002::Pilot Two::A346/L::470::37000::EDDF KJFK::/V/::NATD 5420 5530 5640::near 55N 030W"},
    {"AAL100", "811003::Pilot Three::B772::455::34500::KJFK EGLL::::NATW 4950 5140 5330::over Newfoundland"},
};

// Decoded from the request's own bytes, not a copy: a keep-alive's upload may be megabytes.
QByteArray PercentDecoded(QByteArrayView encoded)
{
    return QByteArray::fromPercentEncoding(QByteArray::fromRawData(encoded.data(), encoded.size()));
}

// Why a console could not send the value, or empty.
QString SentAsItIs(const QString &what, const QString &value)
{
    // The trailing blank is checked first, so a value that fails both checks is reported for the
    // blank.
    if (value.endsWith(QLatin1Char(' ')))
        return what + QStringLiteral(" ends in a blank, which a console never sends.");
    for (const QChar c : value) {
        // Surrogates are refused before the code page test, so any character beyond the Basic
        // Multilingual Plane is rejected.
        if (c.isSurrogate() || !InCodePage(c.unicode()))
            return what + QStringLiteral(" holds a character outside Windows-1252, which a console cannot send.");
    }
    return {};
}

} // namespace

QString HandoffFileOf(const QString &reportFile)
{
    return reportFile + QStringLiteral(".handoffs");
}

QString LogOnProblem(const DevServiceConfig &config)
{
    const QString user = SentAsItIs(QStringLiteral("The log-on name"), config.User);
    // The password is checked only when the name has no problem.
    return user.isEmpty() ? SentAsItIs(QStringLiteral("The password"), config.Password) : user;
}

QueryValues DecodeQuery(QByteArrayView encodedQuery)
{
    QueryValues values;
    // The <= yields a final piece even after a trailing "&". For "a=1&b" the pieces are "a=1" and
    // "b", and "b" is skipped for having no "=".
    for (qsizetype start = 0; start <= encodedQuery.size();) {
        qsizetype end = encodedQuery.indexOf('&', start);
        if (end < 0)
            end = encodedQuery.size();
        const QByteArrayView piece = encodedQuery.sliced(start, end - start);
        start = end + 1;
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0)
            continue;
        // Only the first "=" splits, so "k=a=b" gives k the value "a=b".
        values.insert(QString::fromLatin1(PercentDecoded(piece.first(equals))),
                      FromCodePage(PercentDecoded(piece.sliced(equals + 1))));
    }
    return values;
}

DevService::DevService(DevServiceConfig config, Clock clock, TokenSource newToken)
    : m_config(std::move(config)), m_clock(std::move(clock)), m_newToken(std::move(newToken)),
      m_handoffs(HandoffFileOf(m_config.ReportFile))
{
}

QByteArray DevService::ClientService(const QueryValues &query)
{
    // Silent consoles go first, so their places count as free against MaxConsoles and their tokens
    // stop working.
    ForgetSilentConsoles();
    if (!PasswordMatches(query))
        return Refusal(QStringLiteral("Invalid name or password"));
    const QString facilityId = query.value(QStringLiteral("fcid"));
    if (!AcceptableId(facilityId))
        return Refusal(QStringLiteral("Choose a facility"));
    Console *console = ConsoleOf(facilityId);
    // With ufds the query is a keep-alive, and auth must hold the token given at log-on.
    if (!query.contains(QStringLiteral("ufds"))) { // a log-on: a new authorisation, replacing any earlier one
        if (!console) {
            if (m_consoles.size() >= MaxConsoles)
                return Refusal(QStringLiteral("Too many consoles on line"));
            m_consoles.append({facilityId, {}, {}});
            console = &m_consoles.last();
        }
        // Logging on again under the same id replaces the token, so the earlier session's
        // keep-alives are refused.
        console->Token = m_newToken();
    } else if (!console || !SameSecret(query.value(QStringLiteral("auth")), console->Token)) {
        return Refusal(QStringLiteral("Not logged on"));
    }
    console->LastHeard = m_clock();
    return LoggedOnReply(*console);
}

QByteArray DevService::Handoff(const QueryValues &query)
{
    ForgetSilentConsoles();
    const QString message = query.value(QStringLiteral("handoff"));
    // This is empty for a message that is too long, has a line break, has too few fields or
    // carries an unacceptable id.
    const QStringList fields = HandoffFieldsOf(message);
    if (fields.isEmpty())
        return Line(QStringLiteral("REFUSED||Not a handoff"));
    // The sender and the target must both be on line, matched by exact id.
    if (!ConsoleOf(fields.at(1)))
        return Line(QStringLiteral("REFUSED||Sender not on line"));
    if (!ConsoleOf(fields.at(2)))
        return Line(QStringLiteral("REFUSED||Target not on line"));
    // The whole message is queued under the target's id. NotWritten falls through to the refusal
    // after the switch.
    switch (m_handoffs.Add(fields.at(2), message)) {
    case HandoffQueue::Outcome::Kept: return Line(QStringLiteral("RXOK"));
    case HandoffQueue::Outcome::TargetFull: return Line(QStringLiteral("REFUSED||Target busy"));
    case HandoffQueue::Outcome::Full: return Line(QStringLiteral("REFUSED||Too many handoffs waiting"));
    case HandoffQueue::Outcome::NotWritten: break;
    }
    return Line(QStringLiteral("REFUSED||Handoff not kept"));
}

QByteArray DevService::Search(const QueryValues &query) const
{
    const QString callsign = query.value(QStringLiteral("callsign"));
    for (const SearchEntry &entry : SearchTable) {
        // The match is exact. BAW117 gets the callsign, "::" and its nine stored fields.
        if (callsign == QLatin1String(entry.callsign))
            return Line(callsign + QStringLiteral("::") + QString::fromLatin1(entry.reply));
    }
    return Line(QStringLiteral("NOT FOUND"));
}

bool DevService::BetaReport(const QueryValues &query)
{
    QFile file(m_config.ReportFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Every line of the report indented, so that none passes for a record's header.
    QByteArray record = Line(QStringLiteral("----- ") + m_clock().toString(Qt::ISODate));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Every line-break style splits the text, so "a\r\nb" adds the lines "  a" and "  b".
    for (const QString &line : query.value(QStringLiteral("report")).split(lineBreak))
        record += Line(QStringLiteral("  ") + line);
    // This fails on a short write or a failed flush.
    return file.write(record) == record.size() && file.flush();
}

QStringList DevService::ConsolesOnLine() const
{
    QStringList ids;
    for (const Console &console : m_consoles)
        ids.append(console.FacilityId);
    return ids;
}

bool DevService::PasswordMatches(const QueryValues &query) const
{
    const bool user = SameSecret(query.value(QStringLiteral("user")), m_config.User);
    const bool pass = SameSecret(query.value(QStringLiteral("pass")), m_config.Password);
    // Both comparisons run before they are combined, so a wrong name takes as long as a wrong
    // password.
    return user && pass;
}

void DevService::ForgetSilentConsoles()
{
    const QDateTime now = m_clock();
    // A console is dropped only when more than SilenceSeconds have passed since it was last heard.
    m_consoles.removeIf([&](const Console &console) { return console.LastHeard.secsTo(now) > SilenceSeconds; });
}

DevService::Console *DevService::ConsoleOf(const QString &facilityId)
{
    for (Console &console : m_consoles) {
        if (console.FacilityId == facilityId)
            return &console;
    }
    return nullptr;
}

QByteArray DevService::LoggedOnReply(Console &console)
{
    QByteArray reply = Line(QStringLiteral("AUTH||") + console.Token);
    // The list ends with a separator: consoles A and B give "LIST||A||B||".
    reply += Line(QStringLiteral("LIST||") + ConsolesOnLine().join(Separator) + Separator);
    // Handoffs are taken only within the budget left after the AUTH and LIST lines.
    for (const QString &handoff : m_handoffs.Take(console.FacilityId, ReplyBudgetBytes() - reply.size()))
        reply += Line(handoff);
    return reply;
}
