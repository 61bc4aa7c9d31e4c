/*
 * Serves the development service over HTTP/1.x on the loopback address. Accept registers each new
 * socket with an empty Connection, appends it to m_order and arms its deadline. Read gathers the
 * request head up to its blank line, Respond parses the request line, Route hands the decoded
 * query to DevService, and Answer writes one reply and closes the socket. m_heldBytes sums the
 * heads held by all connections, and KeepWithinLimits, run after every accept and read, drops the
 * oldest connections until both count and bytes fit. Drop is the only place a connection leaves
 * m_connections and m_order.
 */
#include "dev_service_http.h"

#include "console_bounds.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>

namespace {

// Respond answers 404 for any path outside this prefix and passes Route only what follows it.
const QByteArray ScriptPath = "/Vardel/cgi-php/";

// What the socket holds before the request takes it: a client that sends
// after its request is answered fills this much and is read no further.
constexpr qint64 SocketBufferBytes = 64 * 1024;

// Open files kept free for the listener, the reports and the handoffs file.
constexpr rlim_t ReservedFiles = 64;
// A cap on connections however high the open-file limit is.
constexpr rlim_t MostConnections = 512;

// Covers the statuses Respond, Route and Read produce; any other status reads as 500.
QByteArray StatusLine(int status)
{
    switch (status) {
    case 200: return "200 OK";
    case 400: return "400 Bad Request";
    case 404: return "404 Not Found";
    case 413: return "413 Content Too Large";
    default: return "500 Internal Server Error";
    }
}

} // namespace

HttpLimits DefaultHttpLimits()
{
    rlimit files{};
    // When getrlimit fails, 1024 open files are assumed.
    const rlim_t open = getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    // Example: a soft limit of 1024 gives 1024 - 64 = 960, capped to 512; a limit of 50 leaves a
    // single connection.
    const rlim_t connections = open > ReservedFiles ? std::min(open - ReservedFiles, MostConnections) : 1;
    constexpr int DeadlineMs = 20000;
    // MaxHeldBytes lets two requests of the largest size be held at once across all connections;
    // beyond that the oldest are dropped.
    return {LargestRequestBytes(), 2 * LargestRequestBytes(), int(connections), DeadlineMs};
}

DevServiceHttp::DevServiceHttp(DevService &service, HttpLimits limits, QObject *parent)
    : QObject(parent), m_service(service), m_limits(limits), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &DevServiceHttp::Accept);
}

DevServiceHttp::~DevServiceHttp() = default;

quint16 DevServiceHttp::Listen(quint16 port)
{
    // serverPort gives the port actually bound when port is 0; on failure m_port is 0, and BaseUrl
    // then names port 0.
    m_port = m_server->listen(QHostAddress::LocalHost, port) ? m_server->serverPort() : 0;
    return m_port;
}

QString DevServiceHttp::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromLatin1(ScriptPath);
}

void DevServiceHttp::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(SocketBufferBytes);
        m_connections.insert(socket, {});
        m_order.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
        // If the socket is still registered when the deadline passes, answered or not, Drop aborts
        // it; if the socket is deleted first, the timer goes with it.
        QTimer::singleShot(m_limits.DeadlineMs, socket, [this, socket] { Drop(socket); });
        // Run after each insert, so the count never stays above MaxConnections.
        KeepWithinLimits();
    }
}

void DevServiceHttp::Read(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    // An answered socket's later bytes are never read; its read buffer stops taking them at
    // SocketBufferBytes.
    if (found == m_connections.end() || found->Answered)
        return;
    Connection &connection = *found;
    // One byte past the bound tells a request too large; nothing past it is read.
    const qint64 room = m_limits.MaxRequestBytes + 1 - connection.Head.size();
    // Example: with MaxRequestBytes 1000 and 990 bytes held, room is 11, so a head never grows
    // past 1001 bytes, and 1001 > 1000 answers 413.
    const QByteArray bytes = socket->read(std::min(socket->bytesAvailable(), room));
    connection.Head += bytes;
    m_heldBytes += bytes.size();
    // Only the new bytes, and the three before them, can hold the end of the head.
    const qsizetype end = connection.Head.indexOf("\r\n\r\n", std::max<qsizetype>(0, connection.Scanned - 3));
    connection.Scanned = connection.Head.size();
    if (end >= 0)
        Answer(socket, Respond(QByteArrayView(connection.Head).first(end)));
    else if (connection.Head.size() > m_limits.MaxRequestBytes)
        Answer(socket, {413, {}});
    // Answer has already released the head's bytes, so this check sees the lowered total.
    KeepWithinLimits();
}

DevServiceHttp::Reply DevServiceHttp::Respond(QByteArrayView head)
{
    // Only the request line is parsed; headers are ignored.
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QByteArrayView requestLine = lineEnd < 0 ? head : head.first(lineEnd);
    const qsizetype methodEnd = requestLine.indexOf(' ');
    // Example: "GET /Vardel/cgi-php/search.php?q=a HTTP/1.1" gives the method "GET" and the target
    // "/Vardel/cgi-php/search.php?q=a", everything between the first and the last space.
    const qsizetype targetEnd = requestLine.lastIndexOf(' ');
    if (methodEnd < 0 || targetEnd <= methodEnd || !requestLine.sliced(targetEnd + 1).startsWith("HTTP/1."))
        return {400, {}};
    const QByteArrayView target = requestLine.sliced(methodEnd + 1, targetEnd - methodEnd - 1);
    const qsizetype question = target.indexOf('?');
    const QByteArrayView path = question < 0 ? target : target.first(question);
    // Any method other than GET also gets 404.
    if (requestLine.first(methodEnd) != "GET" || !path.startsWith(ScriptPath))
        return {404, {}};
    const QByteArrayView query = question < 0 ? QByteArrayView() : target.sliced(question + 1);
    return Route(path.sliced(ScriptPath.size()), DecodeQuery(query));
}

DevServiceHttp::Reply DevServiceHttp::Route(QByteArrayView script, const QueryValues &query)
{
    if (script == "clientservice.php")
        return {200, m_service.ClientService(query)};
    if (script == "handoff.php")
        return {200, m_service.Handoff(query)};
    if (script == "search.php")
        return {200, m_service.Search(query)};
    if (script == "betareport.php")
        return m_service.BetaReport(query) ? Reply{200, "OK\n"} : Reply{500, {}};
    return {404, {}};
}

void DevServiceHttp::Answer(QTcpSocket *socket, const Reply &reply)
{
    // Read reaches here only for a registered socket, so operator[] finds its entry and inserts
    // none.
    Connection &connection = m_connections[socket];
    connection.Answered = true;
    m_heldBytes -= connection.Head.size();
    connection.Head = QByteArray();
    socket->write("HTTP/1.1 " + StatusLine(reply.Status) +
                  "\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
                  QByteArray::number(reply.Body.size()) + "\r\nConnection: close\r\n\r\n" + reply.Body);
    // The written reply goes out before the close; the disconnected signal then runs Drop.
    socket->disconnectFromHost();
}

void DevServiceHttp::Drop(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // After Answer the head is empty, so its bytes are not subtracted twice.
    m_heldBytes -= found->Head.size();
    m_connections.erase(found);
    m_order.removeOne(socket);
    // Detaching this object's slots first keeps the abort from raising signals that reach Read or
    // Drop again.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void DevServiceHttp::KeepWithinLimits()
{
    // m_order is oldest first, and each Drop removes its socket, so the loop evicts from the
    // oldest and ends.
    while (m_order.size() > m_limits.MaxConnections || m_heldBytes > m_limits.MaxHeldBytes)
        Drop(m_order.first());
}
