#include "async_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// Enough of a redirect's target to name its scheme and host.
constexpr qsizetype MaxShownLocationBytes = 200;

int32_t ToInt32(qint64 value)
{
    return int32_t(std::clamp<qint64>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

QNetworkRequest ReadRequest(const QString &xurl, int noDataTimeoutMs)
{
    QNetworkRequest request{QUrl(xurl)};
    // The body always comes from the server, never from a stored copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(noDataTimeoutMs);
    return request;
}

QString HttpStatusText(const QNetworkReply &reply)
{
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid())
        return {};
    return QStringLiteral("HTTP %1 %2")
        .arg(code.toInt())
        .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
        .trimmed();
}

int HttpStatusClass(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100;
}

bool IsChunked(const QNetworkReply &reply)
{
    return reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

} // namespace

float ReadPercent(int32_t bytesRead, int32_t bytesMax)
{
    if (bytesMax < 1)
        return 0;
    return float(double(bytesRead) / double(bytesMax) * 100.0);
}

AsyncDownload::AsyncDownload(QNetworkAccessManager *reader, QObject *parent) : QObject(parent), m_reader(reader)
{
}

AsyncDownload::~AsyncDownload()
{
    UserControl_Terminate();
}

bool AsyncDownload::Download(const QString &xurl)
{
    QNetworkReply *reply = m_reader->get(ReadRequest(xurl, m_noDataTimeoutMs));
    reply->setReadBufferSize(AsyncReadBufferBytes);
    m_reads.append({reply, xurl, {}, Refusal::None});
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { CheckAnnouncedLength(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { TakeBody(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 bytesRead, qint64 bytesMax) { UserControl_AsyncReadProgress(reply, bytesRead, bytesMax); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { UserControl_AsyncReadComplete(reply); });
    // The no-data time-out restarts with every byte; this one does not.
    QTimer::singleShot(m_wholeReadDeadlineMs, reply, [this, reply] { Refuse(reply, Refusal::TooSlow); });
    if (!m_currentDownloads.contains(xurl))
        m_currentDownloads.append(xurl);
    emit CurrentDownloadsChanged();
    return false;
}

void AsyncDownload::CancelDownload(const QString &xurl)
{
    if (!m_currentDownloads.contains(xurl))
        return;
    // A cancelled read reports no end: nothing waits for it any more.
    for (const Read &read : std::as_const(m_reads)) {
        if (read.name == xurl && read.reply)
            Abort(read.reply);
    }
    m_reads.removeIf([&xurl](const Read &read) { return read.name == xurl; });
    m_currentDownloads.removeOne(xurl);
    emit CurrentDownloadsChanged();
}

void AsyncDownload::UserControl_Terminate()
{
    while (!m_currentDownloads.isEmpty())
        CancelDownload(m_currentDownloads.first());
    // Reads started while their URL was already pending have no entry of their own.
    for (const Read &read : std::as_const(m_reads)) {
        if (read.reply)
            Abort(read.reply);
    }
    m_reads.clear();
}

void AsyncDownload::Abort(QNetworkReply *reply)
{
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

AsyncDownload::Read *AsyncDownload::FindRead(QNetworkReply *reply)
{
    auto found = std::find_if(m_reads.begin(), m_reads.end(), [reply](const Read &read) { return read.reply == reply; });
    return found == m_reads.end() ? nullptr : &*found;
}

void AsyncDownload::Refuse(QNetworkReply *reply, Refusal refusal)
{
    Read *read = FindRead(reply);
    if (!read || read->refusal != Refusal::None)
        return;
    read->refusal = refusal;
    if (!reply->isFinished())
        reply->abort(); // ends the read through UserControl_AsyncReadComplete
}

// A body announced larger than the cap is refused before any of it is read.
void AsyncDownload::CheckAnnouncedLength(QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (HttpStatusClass(*reply) == 3 || !length.isValid())
        return;
    if (length.toLongLong() > m_maxBodyBytes) {
        Refuse(reply, Refusal::TooLarge);
        return;
    }
    // Room for the body at once, not grown by doubling (two copies at each growth).
    if (Read *read = FindRead(reply))
        read->body.reserve(length.toLongLong());
}

// The reply's own buffer stays small; the body grows here, checked before each append.
void AsyncDownload::TakeBody(QNetworkReply *reply)
{
    Read *read = FindRead(reply);
    if (!read || read->refusal != Refusal::None || !reply->isReadable())
        return;
    if (read->body.size() + reply->bytesAvailable() > m_maxBodyBytes) {
        Refuse(reply, Refusal::TooLarge);
        return;
    }
    read->body += reply->readAll();
}

void AsyncDownload::UserControl_AsyncReadProgress(QNetworkReply *reply, qint64 bytesRead, qint64 bytesMax)
{
    Read *read = FindRead(reply);
    if (!read)
        return;
    AsyncReadRecord x;
    x.PropertyName = read->name;
    x.BytesRead = ToInt32(bytesRead);
    x.BytesMax = ToInt32(bytesMax);
    emit Progress(ReadPercent(x.BytesRead, x.BytesMax), x);
}

AsyncReadRecord AsyncDownload::RecordOf(const Read &read) const
{
    QNetworkReply &reply = *read.reply;
    AsyncReadRecord x;
    x.PropertyName = read.name;
    x.StatusCode = AsyncStatusFailed;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    x.BytesMax = length.isValid() ? ToInt32(length.toLongLong()) : -1;
    x.BytesRead = ToInt32(read.body.size());
    x.Refused = true;
    switch (read.refusal) {
    case Refusal::TooLarge: x.Status = QStringLiteral("The body is larger than %1 bytes").arg(m_maxBodyBytes); return x;
    case Refusal::TooSlow:
        x.Status = QStringLiteral("The read did not finish within %1 seconds").arg(m_wholeReadDeadlineMs / 1000.0);
        return x;
    case Refusal::None: break;
    }
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        x.Status = QStringLiteral("No data received for %1 seconds").arg(m_noDataTimeoutMs / 1000.0);
        return x;
    }
    x.Refused = false;
    // A redirect that was not followed: the reader says why, not the redirect's status line.
    if (error != QNetworkReply::NoError && HttpStatusClass(reply) == 3) {
        x.Status = QStringLiteral("The redirect to %1 was not followed: %2")
                       .arg(QString::fromLatin1(reply.rawHeader("Location").left(MaxShownLocationBytes)),
                            reply.errorString());
        return x;
    }
    if (HttpStatusClass(reply) != 2) {
        const QString http = HttpStatusText(reply);
        x.Status = http.isEmpty() ? reply.errorString() : http;
        return x;
    }
    if (error != QNetworkReply::NoError) {
        x.Status = reply.errorString();
        return x;
    }
    if (length.isValid() && length.toLongLong() != read.body.size()) {
        x.Status = QStringLiteral("The connection closed after %1 of %2 bytes").arg(read.body.size()).arg(length.toLongLong());
        return x;
    }
    // The toolkit passes a malformed chunk size as the end of the body; a page
    // sent in chunks that came to nothing is no page.
    if (read.body.isEmpty() && IsChunked(reply)) {
        x.Refused = true;
        x.Status = QStringLiteral("The body's chunks are malformed");
        return x;
    }
    x.StatusCode = AsyncStatusComplete;
    x.Status = HttpStatusText(reply);
    x.Value = read.body;
    return x;
}

void AsyncDownload::UserControl_AsyncReadComplete(QNetworkReply *reply)
{
    Read *read = FindRead(reply);
    if (!read)
        return;
    TakeBody(reply);
    const AsyncReadRecord x = RecordOf(*read);
    m_reads.removeIf([reply](const Read &each) { return each.reply == reply; });
    reply->deleteLater();
    // The handler sees the URL still pending; it leaves the set only afterwards.
    emit Finished(x);
    if (m_currentDownloads.removeOne(x.PropertyName))
        emit CurrentDownloadsChanged();
}
