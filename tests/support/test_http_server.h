#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <utility>

class QTcpServer;
class QTcpSocket;

// How the test server answers one path.
struct TestHttpReply {
    enum class Mode {
        Whole,    // status, headers and the whole body, then the connection closes
        Slow,     // status and headers, then the body in four equal pieces 400 ms apart
                  // (the reader reports progress at most every 150 ms; the margin
                  // keeps the pieces apart on a busy machine)
        Silent,   // status and headers, then nothing more while the client waits
        Endless,  // status and headers without a length, then the body over and over
        CutShort, // a length twice the body's, the body, then the connection closes
        Close,    // the connection closes without an answer
        Held,     // nothing until the test calls releaseHeld(), then as Whole
        NoLength, // status and headers without a length, the body, then the connection closes
                  // (with a Transfer-Encoding header the body is sent as given: hand-made chunks)
        Drip,     // status and headers with the length, then the body a byte at a time, dripMs apart
        EndlessHead, // the status line and headers, then the body over and over with no end
                     // to the header block: header lines, or one endless line
    };
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; // extra headers, for example Location
    Mode mode = Mode::Whole;
    // Whole and NoLength: the body over and over until this many bytes are sent, so a
    // huge page costs the server no memory. 0 sends the body once.
    qint64 repeatTo = 0;
    int dripMs = 1000;

    // 200 OK with this body, sent the way the mode says.
    static TestHttpReply Ok(const QByteArray &body, Mode mode = Mode::Whole);
    static TestHttpReply Status(int status, const QByteArray &reason, const QByteArray &body = {});
    static TestHttpReply Redirect(const QString &location);
    // A body sent as given, declared chunked: hand-made chunks, malformed ones too.
    static TestHttpReply Chunked(const QByteArray &chunks);
    // A body of totalBytes made of piece repeated, announced or not.
    static TestHttpReply Huge(const QByteArray &piece, qint64 totalBytes, Mode mode = Mode::Whole);
    // The body compressed as encoding says ("gzip" or "deflate") and declared so
    // whatever the request asked for; cutAtHalf sends the first half of the
    // compressed stream only, its length announced as sent.
    static TestHttpReply Compressed(const QByteArray &plain, const QByteArray &encoding, bool cutAtHalf);
    // A header block that never ends, made of piece repeated.
    static TestHttpReply EndlessHead(const QByteArray &piece);

    // The header fields the server sends, its own (Connection, Content-Length) included.
    int fieldCount() const;
    // Filler fields before the extra headers, until the server sends `fields` in all.
    void padFieldsTo(int fields);
};

// An HTTP server of the tests' own on 127.0.0.1, on a free port.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit TestHttpServer(QObject *parent = nullptr);

    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the path and query.
    QString url(const QString &pathAndQuery) const;
    // Answers requests of this path, whatever their query; other paths get 404.
    void setReply(const QString &path, const TestHttpReply &reply);
    // The request targets ("/path?query") in the order they arrived.
    QStringList requestTargets() const { return m_targets; }
    // Their request lines and headers, each ending in an empty line.
    QList<QByteArray> requestHeads() const { return m_heads; }
    // Requests answered in Held mode and not yet released.
    int heldCount() const { return int(m_held.size()); }
    // Sends the held answers whole, in the order their requests came.
    void releaseHeld();

private:
    void Accept();
    void ReadRequest(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const TestHttpReply &reply);
    // Piece -1 is the pause after the headers.
    void SendPieces(QTcpSocket *socket, const QByteArray &body, int piece);
    void SendForever(QTcpSocket *socket, const QByteArray &body);
    void SendRepeated(QTcpSocket *socket, const QByteArray &body, qint64 sent, qint64 total);
    void SendDrip(QTcpSocket *socket, const QByteArray &body, qsizetype next, int dripMs);

    QTcpServer *m_server;
    QHash<QString, TestHttpReply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_targets;
    QList<QByteArray> m_heads;
    QList<std::pair<QPointer<QTcpSocket>, TestHttpReply>> m_held;
};
