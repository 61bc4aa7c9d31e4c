#include "dev_service.h"

#include "codepage.h"

#include <QFile>

namespace {

const QString Separator = QStringLiteral("||");

// An id stored or relayed must keep to one field of one reply line: a line
// break in it would put a line of its own, a KILL say, into every console's
// reply, and a "|" at either end would join the separator beside it and shift
// every id after it in the LIST line.
bool SafeId(const QString &id)
{
    return !id.isEmpty() && !id.contains(Separator) && !id.contains(QLatin1Char('\r')) &&
           !id.contains(QLatin1Char('\n')) && !id.startsWith(QLatin1Char('|')) && !id.endsWith(QLatin1Char('|'));
}

QByteArray Line(const QString &text)
{
    return ToCodePage(text) + '\n';
}

QByteArray Refusal(const QString &message)
{
    return Line(QStringLiteral("ERROR||") + message);
}

// Compares in time that does not depend on where the texts first differ.
bool SameSecret(const QString &given, const QString &expected)
{
    const QByteArray a = given.toUtf8();
    const QByteArray b = expected.toUtf8();
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < b.size(); ++i)
        difference |= static_cast<unsigned char>(b.at(i)) ^ static_cast<unsigned char>(i < a.size() ? a.at(i) : 0);
    return difference == 0;
}

struct SearchEntry {
    const char *callsign;
    const char *reply; // fields 1 to 9 of a found flight
};

// Fields: callsign, member id, name, equipment, ground speed, altitude, origin
// and destination, remarks, route, location.
constexpr SearchEntry SearchTable[] = {
    {"BAW117", "811001::Pilot One::H/B744/L::480::35000::EGLL KJFK::SELCAL ADFG::NATC 5530 5640 5750::over the ocean"},
    {"DLH400", "811002::Pilot Two::A346/L::470::37000::EDDF KJFK::/V/::NATD 5420 5530 5640::near 55N 030W"},
    {"AAL100", "811003::Pilot Three::B772::455::34500::KJFK EGLL::::NATW 4950 5140 5330::over Newfoundland"},
};

} // namespace

QueryValues DecodeQuery(const QByteArray &encodedQuery)
{
    QueryValues values;
    for (const QByteArray &piece : encodedQuery.split('&')) {
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0)
            continue;
        const QString key = QString::fromLatin1(QByteArray::fromPercentEncoding(piece.left(equals)));
        values.insert(key, FromCodePage(QByteArray::fromPercentEncoding(piece.mid(equals + 1))));
    }
    return values;
}

DevService::DevService(DevServiceConfig config, Clock clock, TokenSource newToken)
    : m_config(std::move(config)), m_clock(std::move(clock)), m_newToken(std::move(newToken))
{
}

QByteArray DevService::ClientService(const QueryValues &query)
{
    ForgetSilentConsoles();
    if (!PasswordMatches(query))
        return Refusal(QStringLiteral("Invalid name or password"));
    const QString facilityId = query.value(QStringLiteral("fcid"));
    if (!SafeId(facilityId))
        return Refusal(QStringLiteral("Choose a facility"));
    Console *console = ConsoleOf(facilityId);
    if (!query.contains(QStringLiteral("ufds"))) { // a log-on: a new authorisation, replacing any earlier one
        if (!console) {
            if (m_consoles.size() >= MaxConsoles)
                return Refusal(QStringLiteral("Too many consoles on line"));
            m_consoles.append({facilityId, {}, {}});
            console = &m_consoles.last();
        }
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
    const QStringList fields = message.split(Separator);
    // A line break would cut the relayed line in two.
    if (fields.size() < 21 || fields.first() != QLatin1String("HANDOFF") || message.contains(QLatin1Char('\n')) ||
        message.contains(QLatin1Char('\r')) || !SafeId(fields.at(1)) || !SafeId(fields.at(2)))
        return Line(QStringLiteral("REFUSED||Not a handoff"));
    if (!ConsoleOf(fields.at(1)))
        return Line(QStringLiteral("REFUSED||Sender not on line"));
    Console *target = ConsoleOf(fields.at(2));
    if (!target)
        return Line(QStringLiteral("REFUSED||Target not on line"));
    QStringList &queued = m_handoffs[target->FacilityId];
    if (queued.size() >= MaxQueuedHandoffs)
        return Line(QStringLiteral("REFUSED||Target busy"));
    queued.append(message);
    return Line(QStringLiteral("RXOK"));
}

QByteArray DevService::Search(const QueryValues &query) const
{
    const QString callsign = query.value(QStringLiteral("callsign"));
    for (const SearchEntry &entry : SearchTable) {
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
    const QByteArray record = Line(QStringLiteral("----- ") + m_clock().toString(Qt::ISODate)) +
                              Line(query.value(QStringLiteral("report")));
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
    return user && pass;
}

void DevService::ForgetSilentConsoles()
{
    const QDateTime now = m_clock();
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
    reply += Line(QStringLiteral("LIST||") + ConsolesOnLine().join(Separator) + Separator);
    for (const QString &handoff : m_handoffs.take(console.FacilityId))
        reply += Line(handoff);
    return reply;
}
