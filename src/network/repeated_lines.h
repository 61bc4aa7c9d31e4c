#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

// The report a line of a reply gave, by its kind and names as ReplyNotes
// counts them; no kind when it gave none to count again.
struct LineReport {
    QString Kind;
    QStringList Names;
};

// The lines of one reply carried out already, by their bytes, each with the
// report it gave: a line that repeats one of them is known by a hash of its
// bytes, not split and read again. The bytes are the reply's own, which
// outlives this. The first MaxRemembered distinct lines are remembered; a line
// past them is read each time it comes.
class RepeatedLines
{
public:
    static constexpr qsizetype MaxRemembered = 4096;

    // The report of an earlier line of the same bytes; null when none is remembered.
    const LineReport *Earlier(QByteArrayView line) const;
    void Remember(QByteArrayView line, const LineReport &report);

private:
    QHash<QByteArrayView, LineReport> m_lines;
};
