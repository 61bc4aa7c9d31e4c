#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// What one read came to, passed to both events; handlers only read it.
struct AsyncReadRecord {
    QString PropertyName;   // the name the read was started under: its URL
    int32_t StatusCode = 0; // AsyncStatusComplete only when the whole body arrived
    QString Status;         // how the read went, in words
    QByteArray Value;       // the body as received, unconverted
    int32_t BytesRead = 0;
    int32_t BytesMax = 0;   // below 1 while the size is unknown
    bool Refused = false;   // ended by the reader's own bounds: too large, too slow, malformed or encoded
};

inline constexpr int32_t AsyncStatusComplete = 6;
inline constexpr int32_t AsyncStatusFailed = 0;

// No read may stay pending for ever, nor fill memory.
inline constexpr int AsyncNoDataTimeoutMs = 30'000; // from the headers on
// From a request (or a redirect's) sent to the end of its reply's headers:
// the toolkit keeps a header block whole until it ends and counts none of it
// as data. No honest server takes this long.
inline constexpr int AsyncHeaderTimeoutMs = 10'000;
inline constexpr int AsyncWholeReadDeadlineMs = 120'000; // a body dripping in never resets this one
inline constexpr qint64 AsyncMaxBodyBytes = 16 * 1024 * 1024;
// What the network thread may hold ahead of us, so the size cap acts before a body is buffered.
inline constexpr qint64 AsyncReadBufferBytes = 64 * 1024;
// Redirects one read follows before it gives up on a loop.
inline constexpr int AsyncMaxRedirects = 50;
// Header fields the toolkit keeps of a reply: past them it drops every field
// without a word (a length, an encoding), as if none had come.
inline constexpr int AsyncToolkitHeaderFields = 100;

// Share of the body received, 0 while the size is unknown.
float ReadPercent(int32_t bytesRead, int32_t bytesMax);

// Why a redirect from one URL to another is not followed (empty when it is):
// none but HTTP and HTTPS, never from HTTPS to HTTP, and not for ever.
QString RedirectRefusal(const QUrl &from, const QUrl &to, int redirectsSoFar);

// Reads URLs in the background, one read per Download, and reports each read's
// progress and its end. Keeps the URLs it is still reading, in the order started.
class AsyncDownload : public QObject
{
    Q_OBJECT

public:
    explicit AsyncDownload(QNetworkAccessManager *reader, QObject *parent = nullptr);
    // Ending cancels every pending read, oldest first.
    ~AsyncDownload() override;

    bool Download(const QString &xurl);
    void CancelDownload(const QString &xurl);
    QStringList CurrentDownloads() const { return m_currentDownloads; }

    // For tests, which cannot wait 30 s or send 16 MiB at every run.
    void SetNoDataTimeoutMs(int ms) { m_noDataTimeoutMs = ms; }
    void SetHeaderTimeoutMs(int ms) { m_headerTimeoutMs = ms; }
    void SetWholeReadDeadlineMs(int ms) { m_wholeReadDeadlineMs = ms; }
    void SetMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

signals:
    void Progress(float percent, const AsyncReadRecord &x);
    void Finished(const AsyncReadRecord &x);
    // The set of pending URLs changed.
    void CurrentDownloadsChanged();

private:
    // Why the reader ended a read before the server did: one of its own bounds,
    // or a redirect it would not follow (the server's answer, not a bound).
    enum class Stop { None, Bound, Redirect };
    struct Read {
        QPointer<QNetworkReply> reply; // the current hop's reply
        // The current hop's wait for the server: the header bound until the
        // headers have ended, then the no-data time-out, restarted by every
        // byte of the body.
        QPointer<QTimer> quiet;
        bool headersDue = false;
        QString name;
        QDeadlineTimer deadline; // the whole read's, across redirects
        QByteArray body;         // taken from the reply as it arrives, never past the cap
        int redirects = 0;
        Stop stop = Stop::None;
        QString why; // the Status of a stopped read
    };

    void Start(Read &read, const QUrl &url);
    void UserControl_AsyncReadProgress(QNetworkReply *reply, qint64 bytesRead, qint64 bytesMax);
    void UserControl_AsyncReadComplete(QNetworkReply *reply);
    void UserControl_Terminate();
    Read *FindRead(QNetworkReply *reply);
    void WaitForServer(Read &read, bool headersDue);
    void QuietTooLong(QNetworkReply *reply);
    void ReadHeaders(QNetworkReply *reply);
    void FollowRedirect(Read &read, const QByteArray &location);
    void TakeBody(QNetworkReply *reply);
    void StopRead(QNetworkReply *reply, Stop stop, const QString &why);
    QString TooLarge() const;
    AsyncReadRecord RecordOf(const Read &read) const;
    void Abort(QNetworkReply *reply);

    QNetworkAccessManager *m_reader;
    QStringList m_currentDownloads;
    QList<Read> m_reads;
    int m_noDataTimeoutMs = AsyncNoDataTimeoutMs;
    int m_headerTimeoutMs = AsyncHeaderTimeoutMs;
    int m_wholeReadDeadlineMs = AsyncWholeReadDeadlineMs;
    qint64 m_maxBodyBytes = AsyncMaxBodyBytes;
};
