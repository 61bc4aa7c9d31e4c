#pragma once
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Requests to the console's web service: GETs of the base URL, a script name,
// "?" and key=value pieces joined by "&", every value percent-encoded.

// Major, minor and revision of the program: "1.1.309".
QString ServiceVersionText();

// RFC 3986 over the Windows-1252 bytes of the value: every byte but A-Z, a-z,
// 0-9 and - . _ ~ as "%" and two upper-case hex digits.
QString PercentEncoded(const QString &value);

// The value without its trailing blanks; leading blanks stay.
QString WithoutTrailingBlanks(const QString &value);

using QueryPieces = QList<std::pair<QString, QString>>; // key, value as it is to arrive

// baseUrl + script + "?" + key=encoded value, joined by "&".
QString ServiceRequestUrl(const QString &baseUrl, const QString &script, const QueryPieces &pieces);

// The facility item, and when a track item is chosen, a blank and that item.
QString FacilityId(const QString &facilityItem, const QString &trackItem);

// What the network panel holds when a request leaves.
struct ServiceLogon {
    QString FacilityId;
    QString User;
    QString Auth;
    QString Pass;
};

// The URL of clientservice.php: a log-on without an upload, a keep-alive with one
// (possibly empty). Trailing blanks go from fcid, user, auth and pass.
QString ClientServiceUrl(const QString &baseUrl, const ServiceLogon &logon,
                         const std::optional<QString> &ufds = std::nullopt);
