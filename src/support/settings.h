#pragma once
#include <QString>

// Settings from the environment, with built-in defaults (see README).
struct Settings {
    QString ServiceBaseUrl;     // VARDEL_SERVICE_URL
    QString NatPageHost;        // VARDEL_NAT_HOST: a host or a whole http(s) URL
    QString InitialServerText;  // VARDEL_SERVER_TEXT
    QString DefaultPassword;    // VARDEL_DEFAULT_PASSWORD
};

Settings LoadSettings();

// The address of the track message page: a whole http(s) URL stands as it is;
// any other value is the host of https://<host>/common/nat.html.
QString NatPageAddress(const QString &natPageHost);
