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

QNetworkRequest ReadRequest(const QUrl &url)
{
    QNetworkRequest request{url};
    // The body always comes from the server, never from a stored copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // The announced length then counts the bytes read: the toolkit drops its
    // length check on a body it decodes, and decodes only what it asked for.
    request.setRawHeader("Accept-Encoding", "identity");
    // Redirects are followed here, at their headers: the toolkit reads a
    // redirect's whole body before following it, which the small read buffer holds up.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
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

bool IsEncoded(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

// Why a 2xx reply's headers do not let its body be taken (empty when they do).
// Past its limit the toolkit keeps no field at all, so a reply without one may
// have announced an encoding or a length that never reached the reader.
QString HeaderRefusal(const QNetworkReply &reply)
{
    if (reply.rawHeaderPairs().isEmpty())
        return QStringLiteral("The headers held no field, or more than the %1 the reader keeps").arg(AsyncToolkitHeaderFields);
    if (IsEncoded(reply))
        return QStringLiteral("The body came encoded, which the read did not ask for");
    return {};
}

// The target of a redirect the reader follows, empty for any other answer.
QByteArray RedirectLocation(const QNetworkReply &reply)
{
    switch (reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) {
    case 301: case 302: case 303: case 305: case 307: case 308: return reply.rawHeader("Location");
    default: return {};
    }
}

} // namespace

float ReadPercent(int32_t bytesRead, int32_t bytesMax)
{
    if (bytesMax < 1)
        return 0;
    return float(double(bytesRead) / double(bytesMax) * 100.0);
}

QString RedirectRefusal(const QUrl &from, const QUrl &to, int redirectsSoFar)
{
    const QString scheme = to.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("Unknown protocol specified");
    if (from.scheme() == QLatin1String("https") && scheme == QLatin1String("http"))
        return QStringLiteral("Insecure redirect");
    if (redirectsSoFar >= AsyncMaxRedirects)
        return QStringLiteral("Too many redirects");
    return {};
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
    Read read;
    read.name = xurl;
    read.deadline = QDeadlineTimer(m_wholeReadDeadlineMs); // a body dripping in never resets this one
    m_reads.append(read);
    Start(m_reads.last(), QUrl(xurl));
    if (!m_currentDownloads.contains(xurl))
        m_currentDownloads.append(xurl);
    emit CurrentDownloadsChanged();
    return false;
}

// One hop of a read: the URL asked for, or a redirect's target.
void AsyncDownload::Start(Read &read, const QUrl &url)
{
    QNetworkReply *reply = m_reader->get(ReadRequest(url));
    reply->setReadBufferSize(AsyncReadBufferBytes);
    read.reply = reply;
    read.quiet = new QTimer(reply);
    read.quiet->setSingleShot(true);
    connect(read.quiet, &QTimer::timeout, this, [this, reply] { QuietTooLong(reply); });
    WaitForServer(read, true);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { ReadHeaders(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { TakeBody(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 bytesRead, qint64 bytesMax) { UserControl_AsyncReadProgress(reply, bytesRead, bytesMax); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { UserControl_AsyncReadComplete(reply); });
    // The no-data time-out restarts with every byte; this one does not.
    QTimer::singleShot(int(read.deadline.remainingTime()), reply, [this, reply] {
        StopRead(reply, Stop::Bound,
                 QStringLiteral("The read did not finish within %1 seconds").arg(m_wholeReadDeadlineMs / 1000.0));
    });
}

void AsyncDownload::WaitForServer(Read &read, bool headersDue)
{
    read.headersDue = headersDue;
    read.quiet->start(headersDue ? m_headerTimeoutMs : m_noDataTimeoutMs);
}

// The toolkit counts no header byte as data, so the headers have a bound of
// their own, and "no data" is said only when none came.
void AsyncDownload::QuietTooLong(QNetworkReply *reply)
{
    const Read *read = FindRead(reply);
    if (!read)
        return;
    StopRead(reply, Stop::Bound,
             read->headersDue
                 ? QStringLiteral("The headers did not end within %1 seconds").arg(m_headerTimeoutMs / 1000.0)
                 : QStringLiteral("No data received for %1 seconds").arg(m_noDataTimeoutMs / 1000.0));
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

void AsyncDownload::StopRead(QNetworkReply *reply, Stop stop, const QString &why)
{
    Read *read = FindRead(reply);
    if (!read || read->stop != Stop::None)
        return;
    read->stop = stop;
    read->why = why;
    if (!reply->isFinished())
        reply->abort(); // ends the read through UserControl_AsyncReadComplete
}

QString AsyncDownload::TooLarge() const
{
    return QStringLiteral("The body is larger than %1 bytes").arg(m_maxBodyBytes);
}

// What the headers decide before any of the body is read: a redirect is
// followed or refused, a 2xx body that cannot be judged (encoded, or its
// headers dropped) and one announced over the cap refused.
void AsyncDownload::ReadHeaders(QNetworkReply *reply)
{
    Read *read = FindRead(reply);
    if (!read)
        return;
    WaitForServer(*read, false);
    const QByteArray location = RedirectLocation(*reply);
    if (!location.isEmpty()) {
        FollowRedirect(*read, location);
        return;
    }
    if (const QString refusal = HttpStatusClass(*reply) == 2 ? HeaderRefusal(*reply) : QString(); !refusal.isEmpty()) {
        StopRead(reply, Stop::Bound, refusal);
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    if (length.toLongLong() > m_maxBodyBytes) {
        StopRead(reply, Stop::Bound, TooLarge());
        return;
    }
    // Room for the body at once, not grown by doubling (two copies at each growth).
    read->body.reserve(length.toLongLong());
}

// The redirect's own body is never read: its reply ends here and the target's begins.
void AsyncDownload::FollowRedirect(Read &read, const QByteArray &location)
{
    QNetworkReply *redirect = read.reply;
    const QUrl target = redirect->url().resolved(QUrl::fromEncoded(location));
    const QString refusal = RedirectRefusal(redirect->url(), target, read.redirects);
    if (!refusal.isEmpty()) {
        StopRead(redirect, Stop::Redirect,
                 QStringLiteral("The redirect to %1 was not followed: %2")
                     .arg(QString::fromLatin1(location.left(MaxShownLocationBytes)), refusal));
        return;
    }
    ++read.redirects;
    Start(read, target);
    Abort(redirect);
}

// The reply's own buffer stays small; the body grows here, checked before each append.
void AsyncDownload::TakeBody(QNetworkReply *reply)
{
    Read *read = FindRead(reply);
    if (!read || read->stop != Stop::None || !reply->isReadable())
        return;
    if (read->body.size() + reply->bytesAvailable() > m_maxBodyBytes) {
        StopRead(reply, Stop::Bound, TooLarge());
        return;
    }
    if (reply->bytesAvailable() > 0)
        WaitForServer(*read, false);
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
    if (read.stop != Stop::None) {
        x.Status = read.why;
        x.Refused = read.stop == Stop::Bound;
        return x;
    }
    const QNetworkReply::NetworkError error = reply.error();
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
    // sent in chunks that came to nothing is no page. After good chunks it
    // cannot be told from the last one (nor a size that understates its data).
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
