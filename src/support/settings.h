#pragma once
#include <QString>

// Settings from the environment, with built-in defaults (see README).
struct Settings {
    QString ServiceBaseUrl;     // VARDEL_SERVICE_URL
    QString NatPageHost;        // VARDEL_NAT_HOST
    QString InitialServerText;  // VARDEL_SERVER_TEXT
    QString DefaultPassword;    // VARDEL_DEFAULT_PASSWORD
};

Settings LoadSettings();
