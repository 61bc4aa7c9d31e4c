// The development service: vardel_devservice --user NAME [--port N] [--reports FILE],
// with the password in the environment variable VARDEL_DEV_PASSWORD.
#include "dev_service_http.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

QString NewToken()
{
    // 16 bytes from the system generator; as hex they make a 32-character token.
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Development web service of the console on 127.0.0.1. The log-on password is read from "
                       "the environment variable VARDEL_DEV_PASSWORD."));
    parser.addHelpOption();
    // No default, so the name is empty when --user is absent.
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The log-on name."), QStringLiteral("name"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption reports(
        QStringLiteral("reports"),
        QStringLiteral("File of feedback reports; the handoffs waiting are kept in this name with .handoffs added."),
        QStringLiteral("file"), QStringLiteral("betareports.txt"));
    parser.addOptions({user, port, reports});
    // Exits on --help or an unknown option.
    parser.process(app);

    QTextStream err(stderr);
    const QString password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VARDEL_DEV_PASSWORD"));
    // A missing name or password stops with exit code 2 before any file or socket is opened.
    if (parser.value(user).isEmpty() || password.isEmpty()) {
        err << "Give the log-on name with --user and the password in VARDEL_DEV_PASSWORD.\n";
        return 2;
    }
    const DevServiceConfig config{parser.value(user), password, parser.value(reports)};
    // A name or password no console could send is refused here, with the reason LogOnProblem
    // gives.
    const QString problem = LogOnProblem(config);
    if (!problem.isEmpty()) {
        err << problem << "\n";
        return 2;
    }
    bool portOk = false;
    // Values past 65535 are refused because the cast to quint16 would wrap them; 65536 would
    // become 0, meaning any free port.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "Not a port: " << parser.value(port) << "\n";
        return 2;
    }

    DevService service(config, [] { return QDateTime::currentDateTimeUtc(); }, NewToken);
    DevServiceHttp http(service);
    // Exit code 1 marks a failure at run time, 2 a wrong invocation.
    if (http.Listen(static_cast<quint16>(portNumber)) == 0) {
        err << "Cannot listen on 127.0.0.1:" << portNumber << "\n";
        return 1;
    }
    // Qt::endl flushes, so the URL is printed before the event loop starts.
    QTextStream(stdout) << "Service URL: " << http.BaseUrl() << Qt::endl;
    return app.exec();
}
