/*
 * Builds Settings from four environment variables, each falling back to a built-in default. It
 * also turns the track page setting into a full address.
 */
#include "settings.h"

#include <QProcessEnvironment>

namespace {

QString FromEnvironment(const char *name, const QString &fallback)
{
    const QString value = QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
    // A variable that is set but empty counts as unset and takes the fallback.
    return value.isEmpty() ? fallback : value;
}

} // namespace

Settings LoadSettings()
{
    Settings settings;
    settings.ServiceBaseUrl = FromEnvironment("VARDEL_SERVICE_URL", QStringLiteral("http://localhost/Vardel/cgi-php/"));
    settings.NatPageHost = FromEnvironment("VARDEL_NAT_HOST", QStringLiteral("https://notams.aim.faa.gov/nat.html"));
    settings.InitialServerText = FromEnvironment("VARDEL_SERVER_TEXT", QStringLiteral("localhost"));
    settings.DefaultPassword = FromEnvironment("VARDEL_DEFAULT_PASSWORD", QString());
    return settings;
}

QString NatPageAddress(const QString &natPageHost)
{
    if (natPageHost.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        || natPageHost.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return natPageHost;
    return QStringLiteral("https://") + natPageHost + QStringLiteral("/common/nat.html");
}
