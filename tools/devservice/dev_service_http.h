#pragma once
#include "dev_service.h"

#include <QObject>
#include <memory>

class QHttpServer;

// The development service's four scripts over HTTP on the loopback address,
// under /Vardel/cgi-php/.
class DevServiceHttp : public QObject
{
public:
    DevServiceHttp(DevService &service, QObject *parent = nullptr);
    ~DevServiceHttp() override;

    // Listens on 127.0.0.1 (port 0: any free port); returns the port, 0 on failure.
    quint16 Listen(quint16 port);
    // "http://127.0.0.1:<port>/Vardel/cgi-php/", the consoles' service URL.
    QString BaseUrl() const;

private:
    DevService &m_service;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
};
