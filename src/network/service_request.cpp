/*
 * Builds the GET URLs of the web service. Each value goes to its code page bytes and is
 * percent-encoded, then is paired with its key, and the pairs are joined after the script name.
 * ClientServiceUrl fixes the order ver, fcid, user, auth, pass, and adds ufds last only when one
 * is given.
 */
#include "service_request.h"

#include "codepage.h"

QString ServiceVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(VARDEL_VERSION_MAJOR).arg(VARDEL_VERSION_MINOR).arg(VARDEL_VERSION_REVISION);
}

QString PercentEncoded(const QString &value)
{
    // Qt leaves exactly the unreserved set of RFC 3986 alone and writes upper-case hex.
    return QString::fromLatin1(ToCodePage(value).toPercentEncoding());
}

QString WithoutTrailingBlanks(const QString &value)
{
    // Scans back from the end past spaces only, so "  AB  " gives "  AB".
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1) == QLatin1Char(' '))
        --end;
    return value.left(end);
}

QString ServiceRequestUrl(const QString &baseUrl, const QString &script, const QueryPieces &pieces)
{
    QStringList query;
    for (const auto &[key, value] : pieces)
        query.append(key + QLatin1Char('=') + PercentEncoded(value));
    // Keys are appended as given, not encoded; with no pieces the URL still ends in "?".
    return baseUrl + script + QLatin1Char('?') + query.join(QLatin1Char('&'));
}

QString FacilityId(const QString &facilityItem, const QString &trackItem)
{
    if (facilityItem.isEmpty() || trackItem.isEmpty())
        return facilityItem;
    return facilityItem + QLatin1Char(' ') + trackItem;
}

QString ClientServiceUrl(const QString &baseUrl, const ServiceLogon &logon, const std::optional<QString> &ufds)
{
    QueryPieces pieces{
        {QStringLiteral("ver"), ServiceVersionText()},
        {QStringLiteral("fcid"), WithoutTrailingBlanks(logon.FacilityId)},
        {QStringLiteral("user"), WithoutTrailingBlanks(logon.User)},
        {QStringLiteral("auth"), WithoutTrailingBlanks(logon.Auth)},
        {QStringLiteral("pass"), WithoutTrailingBlanks(logon.Pass)},
    };
    // An engaged but empty ufds still adds "ufds=" with no value, which is not the same as leaving
    // it out.
    if (ufds)
        pieces.append({QStringLiteral("ufds"), *ufds});
    return ServiceRequestUrl(baseUrl, QStringLiteral("clientservice.php"), pieces);
}
