#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// Replies of the console's web service, read as the console reads every reply
// and downloaded page.

// The body in the system code page with every LF made CR LF.
QString ReplyText(const QByteArray &body);

// The pieces of a reply text that a line break follows; a CR LF reply leaves
// a CR at the end of each.
QStringList ReplyLines(const QString &text);

// The commands of a clientservice.php reply that the console carries out.
enum class ReplyCommandKind { Auth, List, Handoff, Version, Kill };

struct ReplyCommand {
    ReplyCommandKind Kind;
    QString Line;       // whole, for a HANDOFF
    QStringList Fields; // the line cut at "||"
};

struct ServiceReply {
    QString Text;         // as the network panel shows it
    bool Empty = false;   // no text at all: nothing to decide on
    bool Refused = false; // the first piece holds "ERROR"
    QString Refusal;      // its second field, or the whole piece when it has none; cut to what a box shows
    // The command lines in order; a KILL ends them and is the last.
    QList<ReplyCommand> Commands;
    // The HANDOFF lines after a KILL: the service relays each handoff once,
    // so they are taken even though nothing else after a KILL is.
    QStringList HandoffsAfterKill;
};

ServiceReply ReadServiceReply(const QByteArray &body);

// Every HANDOFF line of a good reply, in order, before a KILL and after it.
QStringList HandoffLines(const ServiceReply &reply);

// Entries 0, 1, ... of the list take the ids between the first and the last
// "||" of a LIST line; ids past the end of the list are not taken.
void ApplyListLine(std::array<QString, 101> &atcList, const QStringList &fields);

// A log-on lasts less than an hour: true once the clock's minutes (seconds
// dropped) have advanced by 60 or more since it started.
bool ConnectTimeExceeded(const QDateTime &connectTime, const QDateTime &now);
