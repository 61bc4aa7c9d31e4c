#pragma once
#include "dev_service.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// What the service gives any client: a bounded request, a bounded time, and
// room among a bounded number of connections.
struct HttpLimits {
    qint64 MaxRequestBytes = 0; // request line and headers; a larger request is refused unread
    qint64 MaxHeldBytes = 0;    // of all requests read so far together
    int MaxConnections = 0;
    int DeadlineMs = 0; // from the connection's start to the last byte of its reply
};

// The program's bounds: the largest request a console sends, and connections
// below the process's open-file limit.
HttpLimits DefaultHttpLimits();

// The development service's four scripts over HTTP on the loopback address,
// under /Vardel/cgi-php/: one GET a connection, answered and closed. When the
// connections or the bytes held pass their bounds, the oldest connection is
// closed: a console's request is answered within milliseconds, so what is
// old is a client holding its place.
class DevServiceHttp : public QObject
{
public:
    explicit DevServiceHttp(DevService &service, HttpLimits limits = DefaultHttpLimits(), QObject *parent = nullptr);
    ~DevServiceHttp() override;

    // Listens on 127.0.0.1 (port 0: any free port); returns the port, 0 on failure.
    quint16 Listen(quint16 port);
    // "http://127.0.0.1:<port>/Vardel/cgi-php/", the consoles' service URL.
    QString BaseUrl() const;

private:
    struct Connection {
        QByteArray Head;      // the request as read so far
        qsizetype Scanned = 0; // bytes of Head looked at for its end
        bool Answered = false;
    };
    struct Reply {
        int Status = 200;
        QByteArray Body;
    };

    void Accept();
    void Read(QTcpSocket *socket);
    Reply Respond(QByteArrayView head);
    Reply Route(QByteArrayView script, const QueryValues &query);
    void Answer(QTcpSocket *socket, const Reply &reply);
    void Drop(QTcpSocket *socket);
    void KeepWithinLimits();

    DevService &m_service;
    HttpLimits m_limits;
    QTcpServer *m_server;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<QTcpSocket *> m_order; // oldest first
    qint64 m_heldBytes = 0;
    quint16 m_port = 0;
};
