#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Replies of the console's web service, read as the console reads every reply
// and downloaded page: in the system code page, every LF taken as CR LF. A
// reply is read in place, in one pass, and only what the console uses of it is
// made text, each field cut at receipt: a reply of megabytes costs no more
// memory than a short one.

// Bytes in the system code page with every LF made CR LF.
QString ReplyText(QByteArrayView bytes);

// A field of a line from outside as text (in the system code page), cut at
// receipt to at most limit characters: only the bytes kept are converted.
QString ReceivedText(QByteArrayView bytes, qsizetype limit);

// The fields of a text cut at a separator, read one at a time and in place: no
// field past the last one read is split out, however many follow.
class SeparatedFields
{
public:
    SeparatedFields(QByteArrayView text, QByteArrayView separator);
    // Another field follows: true at first and after every field that a
    // separator ended; false once the last field has been read.
    bool More() const { return m_more; }
    // The next field, pointing into the text; the last one runs to its end.
    QByteArrayView Next();

private:
    static qsizetype Find(QByteArrayView text, QByteArrayView separator);

    QByteArrayView m_rest;
    QByteArrayView m_separator;
    bool m_more = true;
};

// What the console takes of an AUTH value: at most this many characters, and
// no control character.
inline constexpr qsizetype MaxAuthCharacters = 1000;
// Entries of the list of controllers on line.
inline constexpr qsizetype ListEntries = 101;

// The commands of a clientservice.php reply that the console carries out.
enum class ReplyCommandKind { Auth, List, Handoff, Version, Kill };

struct ReplyCommand {
    ReplyCommandKind Kind = ReplyCommandKind::Version;
    // What the console takes of the reply's lines of the kind, each field cut
    // at receipt:
    // AUTH: the value of the last AUTH line whose value is taken (none when none is);
    // LIST: the ids the LIST lines leave in the list's entries 0, 1, ..., as a
    // slot holds a facility id, at most ListEntries;
    // HANDOFF, VERSION, KILL: nothing; what follows the command is not read.
    QStringList Fields;
    // AUTH: the values not taken; LIST: the ids left out (longer than a shown
    // name or holding a control character: no controller's id).
    qsizetype LeftOut = 0;
    QStringList LeftOutNames; // LIST: the first few of them, as names are shown
    // HANDOFF: the line as read (a CR before its LF kept), pointing into the
    // reply; its fields are read by HandoffFields.
    QByteArrayView Line;
};

struct ServiceReply {
    QByteArray Body;      // as read, shared, not copied
    QString Text;         // as the network panel shows it: each line cut to what a text box shows of one line
    bool Empty = false;   // no text at all: nothing to decide on
    bool Refused = false; // the first field of the first piece holds "ERROR"
    QString Refusal;      // its second field, or the whole piece when it has none; cut to what a box shows
};

// Reads what decides about a reply: refused or not, and its text as shown.
ServiceReply ReadServiceReply(const QByteArray &body);

// The command lines a caller takes: all, or the HANDOFF lines alone (of a
// reply that may do nothing else); the others are passed over at their name.
enum class CommandsTaken { All, HandoffsOnly };

// Passes the command lines of a good reply to take as it reads them, in one
// pass; no line is kept. A line is a piece of the body that an LF follows, and
// a command line is one whose first field is a command's name followed by "||".
// Each HANDOFF and VERSION line is passed as it comes. Each AUTH or LIST line
// replaces what the ones before it gave, so they are passed once, as one
// command of each kind, when the reading of all but HANDOFF lines ends: at a
// KILL, before it, or at the end of the reply. Until then an AUTH line costs a
// look at its value, and a LIST line a count of its ids; only the ids that
// still show when the lines are read are made text. After a KILL only HANDOFF
// lines are passed: the service relays each handoff once, so they are taken
// even though nothing else after a KILL is. Nothing is passed for an empty or
// refused reply.
void ForEachReplyCommand(const ServiceReply &reply, const std::function<void(const ReplyCommand &)> &take,
                         CommandsTaken taken = CommandsTaken::All);

// Entries 0, 1, ... of the list take the ids of a LIST line; ids past the end
// of the list are not taken.
void ApplyListLine(std::array<QString, ListEntries> &atcList, const QStringList &ids);

// A log-on lasts less than an hour: true once the clock's minutes (seconds
// dropped) have advanced by 60 or more since it started.
bool ConnectTimeExceeded(const QDateTime &connectTime, const QDateTime &now);
