#include "dev_service_http.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace {

QueryValues QueryOf(const QHttpServerRequest &request)
{
    return DecodeQuery(request.url().query(QUrl::FullyEncoded).toLatin1());
}

QHttpServerResponse TextReply(const QByteArray &body)
{
    return QHttpServerResponse(QByteArrayLiteral("text/plain; charset=windows-1252"), body);
}

} // namespace

DevServiceHttp::DevServiceHttp(DevService &service, QObject *parent)
    : QObject(parent), m_service(service), m_server(std::make_unique<QHttpServer>())
{
    const QString base = QStringLiteral("/Vardel/cgi-php/");
    m_server->route(base + QStringLiteral("clientservice.php"), QHttpServerRequest::Method::Get,
                    [this](const QHttpServerRequest &request) {
                        return TextReply(m_service.ClientService(QueryOf(request)));
                    });
    m_server->route(base + QStringLiteral("handoff.php"), QHttpServerRequest::Method::Get,
                    [this](const QHttpServerRequest &request) {
                        return TextReply(m_service.Handoff(QueryOf(request)));
                    });
    m_server->route(base + QStringLiteral("search.php"), QHttpServerRequest::Method::Get,
                    [this](const QHttpServerRequest &request) {
                        return TextReply(m_service.Search(QueryOf(request)));
                    });
    m_server->route(base + QStringLiteral("betareport.php"), QHttpServerRequest::Method::Get,
                    [this](const QHttpServerRequest &request) {
                        if (!m_service.BetaReport(QueryOf(request)))
                            return QHttpServerResponse(QHttpServerResponse::StatusCode::InternalServerError);
                        return TextReply("OK\n");
                    });
}

DevServiceHttp::~DevServiceHttp() = default;

quint16 DevServiceHttp::Listen(quint16 port)
{
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString DevServiceHttp::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/Vardel/cgi-php/").arg(m_port);
}
