#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;

// What one read came to, passed to both events; handlers only read it.
struct AsyncReadRecord {
    QString PropertyName;   // the name the read was started under: its URL
    int32_t StatusCode = 0; // AsyncStatusComplete only when the whole body arrived
    QString Status;         // how the read went, in words
    QByteArray Value;       // the body as received, unconverted
    int32_t BytesRead = 0;
    int32_t BytesMax = 0;   // below 1 while the size is unknown
    bool Refused = false;   // ended by the reader's own bounds: too large, too slow or malformed
};

inline constexpr int32_t AsyncStatusComplete = 6;
inline constexpr int32_t AsyncStatusFailed = 0;

// No read may stay pending for ever, nor fill memory.
inline constexpr int AsyncNoDataTimeoutMs = 30'000;
inline constexpr int AsyncWholeReadDeadlineMs = 120'000; // a body dripping in never resets this one
inline constexpr qint64 AsyncMaxBodyBytes = 16 * 1024 * 1024;
// What the network thread may hold ahead of us, so the size cap acts before a body is buffered.
inline constexpr qint64 AsyncReadBufferBytes = 64 * 1024;

// Share of the body received, 0 while the size is unknown.
float ReadPercent(int32_t bytesRead, int32_t bytesMax);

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
    void SetWholeReadDeadlineMs(int ms) { m_wholeReadDeadlineMs = ms; }
    void SetMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

signals:
    void Progress(float percent, const AsyncReadRecord &x);
    void Finished(const AsyncReadRecord &x);
    // The set of pending URLs changed.
    void CurrentDownloadsChanged();

private:
    enum class Refusal { None, TooLarge, TooSlow };
    struct Read {
        QPointer<QNetworkReply> reply;
        QString name;
        QByteArray body; // taken from the reply as it arrives, never past the cap
        Refusal refusal = Refusal::None;
    };

    void UserControl_AsyncReadProgress(QNetworkReply *reply, qint64 bytesRead, qint64 bytesMax);
    void UserControl_AsyncReadComplete(QNetworkReply *reply);
    void UserControl_Terminate();
    Read *FindRead(QNetworkReply *reply);
    void CheckAnnouncedLength(QNetworkReply *reply);
    void TakeBody(QNetworkReply *reply);
    void Refuse(QNetworkReply *reply, Refusal refusal);
    AsyncReadRecord RecordOf(const Read &read) const;
    void Abort(QNetworkReply *reply);

    QNetworkAccessManager *m_reader;
    QStringList m_currentDownloads;
    QList<Read> m_reads;
    int m_noDataTimeoutMs = AsyncNoDataTimeoutMs;
    int m_wholeReadDeadlineMs = AsyncWholeReadDeadlineMs;
    qint64 m_maxBodyBytes = AsyncMaxBodyBytes;
};
