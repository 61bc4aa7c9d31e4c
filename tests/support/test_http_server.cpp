#include "test_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

TestHttpReply TestHttpReply::Ok(const QByteArray &body, Mode mode)
{
    TestHttpReply reply;
    reply.body = body;
    reply.mode = mode;
    return reply;
}

TestHttpReply TestHttpReply::Status(int status, const QByteArray &reason, const QByteArray &body)
{
    TestHttpReply reply;
    reply.status = status;
    reply.reason = reason;
    reply.body = body;
    return reply;
}

TestHttpReply TestHttpReply::Redirect(const QString &location)
{
    TestHttpReply reply = Status(302, "Found");
    reply.headers.append({"Location", location.toLatin1()});
    return reply;
}

TestHttpReply TestHttpReply::Chunked(const QByteArray &chunks)
{
    TestHttpReply reply = Ok(chunks, Mode::NoLength);
    reply.headers.append(std::pair<QByteArray, QByteArray>("Transfer-Encoding", "chunked"));
    return reply;
}

TestHttpReply TestHttpReply::Huge(const QByteArray &piece, qint64 totalBytes, Mode mode)
{
    // Written a block of whole pieces at a time, not a few bytes.
    TestHttpReply reply = Ok(piece.repeated(std::max<qsizetype>(1, 64 * 1024 / std::max<qsizetype>(1, piece.size()))), mode);
    reply.repeatTo = totalBytes;
    return reply;
}

TestHttpReply TestHttpReply::EndlessHead(const QByteArray &piece)
{
    return Huge(piece, 0, Mode::EndlessHead);
}

namespace {

bool SendsLength(TestHttpReply::Mode mode)
{
    using Mode = TestHttpReply::Mode;
    return mode != Mode::Endless && mode != Mode::NoLength && mode != Mode::EndlessHead;
}

} // namespace

int TestHttpReply::fieldCount() const
{
    // Counts Connection, which is always sent, plus Content-Length when the mode announces one,
    // plus the extra headers: Ok(page) gives 2 and a Compressed reply 3.
    return 1 + (SendsLength(mode) ? 1 : 0) + int(headers.size());
}

void TestHttpReply::padFieldsTo(int fields)
{
    // Each filler goes to the front of the extras, so Answer sends the server's own fields, then
    // the fillers, then the factory's headers last: padding a Compressed reply to 5 sends
    // Connection, Content-Length, X-Filler-4, X-Filler-3, Content-Encoding.
    for (int filler = fieldCount(); filler < fields; ++filler)
        headers.prepend({"X-Filler-" + QByteArray::number(filler), "1"});
}

namespace {

quint32 Crc32(const QByteArray &data)
{
    // This is the reflected CRC-32 with polynomial 0xEDB88320, the checksum a gzip trailer
    // carries. The mask 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so
    // the polynomial is applied without a branch.
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((value >> shift) & 0xFF);
    return bytes;
}

} // namespace

TestHttpReply TestHttpReply::Compressed(const QByteArray &plain, const QByteArray &encoding, bool cutAtHalf)
{
    // qCompress gives a length, then a zlib stream: HTTP's "deflate".
    QByteArray stream = qCompress(plain, 9).mid(4);
    // A zlib stream is a 2-byte header, raw deflate data and a 4-byte Adler-32. Gzip wraps the
    // same raw deflate in its own ten-byte header and a trailer holding the CRC-32 and the plain
    // size modulo 2^32, both least significant byte first.
    if (encoding == "gzip") {
        const QByteArray rawDeflate = stream.mid(2).chopped(4);
        stream = QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10) + rawDeflate + LittleEndian32(Crc32(plain)) +
                 LittleEndian32(quint32(plain.size()));
    }
    // The cut comes after encoding and before Ok, so Content-Length announces exactly the half
    // that is sent.
    TestHttpReply reply = Ok(cutAtHalf ? stream.left(stream.size() / 2) : stream);
    reply.headers.append({"Content-Encoding", encoding});
    return reply;
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::Accept);
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QString TestHttpServer::url(const QString &pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery);
}

void TestHttpServer::setReply(const QString &path, const TestHttpReply &reply)
{
    m_replies.insert(path, reply);
}

void TestHttpServer::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
    }
}

void TestHttpServer::ReadRequest(QTcpSocket *socket)
{
    // operator[] makes an empty entry on the first read, so a request's bytes gather across
    // readyRead calls until its head ends; any body after the head is ignored. The head is copied
    // before remove, since received refers into m_pending.
    QByteArray &received = m_pending[socket];
    received += socket->readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = received.left(end + 4);
    m_pending.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    m_targets.append(target);
    m_heads.append(head);
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    // The reply is looked up by path alone, so "/page?a=1" gets the reply set for "/page". An
    // unknown path gets 404 "not found".
    Answer(socket, m_replies.value(path, TestHttpReply::Status(404, "Not Found", "not found")));
}

void TestHttpServer::Answer(QTcpSocket *socket, const TestHttpReply &reply)
{
    using Mode = TestHttpReply::Mode;
    if (reply.mode == Mode::Close) {
        socket->disconnectFromHost();
        return;
    }
    if (reply.mode == Mode::Held) {
        // A copy in Whole mode is kept, so releaseHeld answers it in full instead of holding it
        // again. The QPointer is null by then if the socket is gone, and releaseHeld skips it.
        TestHttpReply whole = reply;
        whole.mode = Mode::Whole;
        m_held.append({QPointer<QTcpSocket>(socket), whole});
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    head += "Connection: close\r\n";
    if (SendsLength(reply.mode)) {
        // With repeatTo set, the total is announced rather than the stored block, so Huge("x", 40
        // << 20) announces 41943040. CutShort doubles the length: Ok("half", CutShort) announces 8
        // bytes and sends 4.
        const qint64 sent = reply.repeatTo > 0 ? reply.repeatTo : reply.body.size();
        head += "Content-Length: " + QByteArray::number(reply.mode == Mode::CutShort ? 2 * sent : sent) + "\r\n";
    }
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // The blank line that ends a head is never written, so everything SendForever sends reads as
    // more header bytes.
    if (reply.mode == Mode::EndlessHead) {
        socket->write(head);
        SendForever(socket, reply.body);
        return;
    }
    socket->write(head + "\r\n");
    switch (reply.mode) {
    case Mode::Whole:
    case Mode::NoLength:
    case Mode::CutShort:
        if (reply.repeatTo > 0) {
            SendRepeated(socket, reply.body, 0, reply.repeatTo);
            break;
        }
        socket->write(reply.body);
        socket->disconnectFromHost();
        break;
    case Mode::Drip:
        SendDrip(socket, reply.body, 0, reply.dripMs);
        break;
    case Mode::Slow:
        SendPieces(socket, reply.body, -1);
        break;
    case Mode::Endless:
        SendForever(socket, reply.body);
        break;
    case Mode::Silent:
    case Mode::Close:
    case Mode::Held:
    case Mode::EndlessHead:
        break;
    }
}

void TestHttpServer::releaseHeld()
{
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, reply] : held) {
        if (socket)
            Answer(socket, reply);
    }
}

void TestHttpServer::SendPieces(QTcpSocket *socket, const QByteArray &body, int piece)
{
    constexpr int Pieces = 4;
    // Each piece is a quarter, rounded down, and the last piece takes the rest: 1200 bytes go as
    // 300 each, 1202 as 300, 300, 300, 302. Piece -1 writes nothing and only starts the first 400
    // ms wait.
    const qsizetype size = body.size() / Pieces;
    if (piece >= 0)
        socket->write(piece == Pieces - 1 ? body.mid(piece * size) : body.mid(piece * size, size));
    if (piece == Pieces - 1) {
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(400, this, [this, alive, body, piece] {
        if (alive)
            SendPieces(alive, body, piece + 1);
    });
}

void TestHttpServer::SendForever(QTcpSocket *socket, const QByteArray &body)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // At most about four copies of the body wait unsent, so a client that stops reading keeps the
    // buffer bounded. The 1 ms timer keeps topping it up until the socket leaves the connected
    // state.
    if (socket->bytesToWrite() < 4 * body.size())
        socket->write(body);
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(1, this, [this, alive, body] {
        if (alive)
            SendForever(alive, body);
    });
}

void TestHttpServer::SendRepeated(QTcpSocket *socket, const QByteArray &body, qint64 sent, qint64 total)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A slice at a time, so that the server holds no second copy of a huge body.
    constexpr qint64 Slice = 64 * 1024;
    // Slices are cut from the stored block at offset sent % size. A 65527-byte block with a total
    // of 100000 goes as 65527 bytes, then 34473 bytes from offset 0, then the close.
    while (sent < total && socket->bytesToWrite() < 4 * Slice) {
        const qint64 offset = sent % body.size();
        const qint64 length = std::min({Slice, body.size() - offset, total - sent});
        socket->write(body.constData() + offset, length);
        sent += length;
    }
    if (sent == total) {
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(1, this, [this, alive, body, sent, total] {
        if (alive)
            SendRepeated(alive, body, sent, total);
    });
}

void TestHttpServer::SendDrip(QTcpSocket *socket, const QByteArray &body, qsizetype next, int dripMs)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // This check comes before the write, so an empty body closes at once. The last byte is
    // followed by one more wait before the close: 200 bytes at 20 ms take about four seconds.
    if (next == body.size()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(body.sliced(next, 1));
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(dripMs, this, [this, alive, body, next, dripMs] {
        if (alive)
            SendDrip(alive, body, next + 1, dripMs);
    });
}
