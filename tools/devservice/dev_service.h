#pragma once
#include "handoff_queue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A development stand-in for the console's web service: log-on against one
// name and password given at start, keep-alives, relay of handoffs between
// the consoles logged on, a small table of searchable callsigns and a file of
// feedback reports. Replies end their lines with LF alone, so that no CR
// clings to the last field of a line. Handoffs confirmed and not yet delivered
// are kept in a file beside the reports (HandoffFileOf), read again at start.

// Query values by key, percent-decoded and read in the console's code page.
using QueryValues = QHash<QString, QString>;
QueryValues DecodeQuery(QByteArrayView encodedQuery);

struct DevServiceConfig {
    QString User;
    QString Password;
    QString ReportFile; // feedback reports are appended here
};

// The file of handoffs waiting, beside the reports file.
QString HandoffFileOf(const QString &reportFile);

// Why no console could log on with the configured name or password, or empty:
// a console sends them without trailing blanks, in Windows-1252.
QString LogOnProblem(const DevServiceConfig &config);

class DevService
{
public:
    using Clock = std::function<QDateTime()>;
    using TokenSource = std::function<QString()>;

    // A console not heard from for this long is no longer listed.
    static constexpr qint64 SilenceSeconds = 180;
    static constexpr int MaxConsoles = 100;

    DevService(DevServiceConfig config, Clock clock, TokenSource newToken);

    // Reply bodies in the code page; a failed report write answers nothing.
    // A reply carries the handoffs waiting as far as ReplyBudgetBytes allows.
    QByteArray ClientService(const QueryValues &query);
    QByteArray Handoff(const QueryValues &query);
    QByteArray Search(const QueryValues &query) const;
    bool BetaReport(const QueryValues &query);

    QStringList ConsolesOnLine() const; // facility ids, in log-on order

private:
    struct Console {
        QString FacilityId;
        QString Token;
        QDateTime LastHeard;
    };

    bool PasswordMatches(const QueryValues &query) const;
    void ForgetSilentConsoles();
    Console *ConsoleOf(const QString &facilityId);
    QByteArray LoggedOnReply(Console &console);

    DevServiceConfig m_config;
    Clock m_clock;
    TokenSource m_newToken;
    QList<Console> m_consoles;
    // HANDOFF lines for the next replies to each facility id, kept when its
    // console falls silent: the sender was told RXOK, so they wait for its next log-on.
    HandoffQueue m_handoffs;
};
