#include "async_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <limits>

namespace {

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

bool IsHttpSuccess(const QNetworkReply &reply)
{
    const int code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code >= 200 && code < 300;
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
    m_reads.append({reply, xurl});
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 bytesRead, qint64 bytesMax) { UserControl_AsyncReadProgress(reply, bytesRead, bytesMax); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { UserControl_AsyncReadComplete(reply); });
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

void AsyncDownload::UserControl_AsyncReadProgress(QNetworkReply *reply, qint64 bytesRead, qint64 bytesMax)
{
    Read *read = FindRead(reply);
    if (!read)
        return;
    if (bytesRead > m_maxBodyBytes || bytesMax > m_maxBodyBytes) {
        read->tooLarge = true;
        reply->abort(); // ends the read through UserControl_AsyncReadComplete
        return;
    }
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
    if (read.tooLarge) {
        x.Status = QStringLiteral("The body is larger than %1 bytes").arg(m_maxBodyBytes);
        return x;
    }
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        x.Status = QStringLiteral("No data received for %1 seconds").arg(m_noDataTimeoutMs / 1000.0);
        return x;
    }
    const QByteArray body = reply.readAll();
    x.BytesRead = ToInt32(body.size());
    if (!IsHttpSuccess(reply)) {
        const QString http = HttpStatusText(reply);
        x.Status = http.isEmpty() ? reply.errorString() : http;
        return x;
    }
    if (error != QNetworkReply::NoError) {
        x.Status = reply.errorString();
        return x;
    }
    if (length.isValid() && length.toLongLong() != body.size()) {
        x.Status = QStringLiteral("The connection closed after %1 of %2 bytes").arg(body.size()).arg(length.toLongLong());
        return x;
    }
    x.StatusCode = AsyncStatusComplete;
    x.Status = HttpStatusText(reply);
    x.Value = body;
    return x;
}

void AsyncDownload::UserControl_AsyncReadComplete(QNetworkReply *reply)
{
    Read *read = FindRead(reply);
    if (!read)
        return;
    const AsyncReadRecord x = RecordOf(*read);
    m_reads.removeIf([reply](const Read &each) { return each.reply == reply; });
    reply->deleteLater();
    // The handler sees the URL still pending; it leaves the set only afterwards.
    emit Finished(x);
    if (m_currentDownloads.removeOne(x.PropertyName))
        emit CurrentDownloadsChanged();
}
