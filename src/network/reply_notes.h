#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// How many names a report of many gives.
inline constexpr qsizetype MaxReportedNames = 5;

// The history and log lines that one service reply gives, gathered in their
// order so that the window adds them in one pass, however many lines the reply
// holds. A line that says what an earlier line of the reply said is written
// once, in the earlier one's place, with " (N TIMES)".
class ReplyNotes
{
public:
    // A history line, selected so that it shows or added below the view.
    void AddHistory(const QString &text, bool shown);
    // A report for the history (shown) and the log.
    void AddReport(const QString &text);
    // A report of a kind that one reply may give for many names (handoffs
    // refused for one reason, LIST ids left out), times times at once: the
    // kind's first report is written once, with the count of the kind's
    // reports and, when they name more than one, the first few names.
    void AddReport(const QString &kind, const QString &text, const QStringList &names, qsizetype times = 1);
    // Counts one more report of a kind already reported in this reply, with
    // its names; false, counting nothing, when the kind has none yet. Spares
    // composing the text of a report that would only be counted.
    bool CountReport(const QString &kind, const QStringList &names);
    // A line for the log alone.
    void AddLog(const QString &text);

    QStringList HistoryLines() const;
    // The index in HistoryLines of the last line to be selected, or -1.
    qsizetype LastShownLine() const;
    QStringList LogLines() const;

private:
    struct Note {
        QString Text;
        bool History = false;
        bool Shown = false;
        bool Logged = false;
        qsizetype Count = 0;
        QStringList Names; // distinct, at most MaxReportedNames
    };
    void Add(const QString &kind, Note note, const QStringList &names, qsizetype times);
    static void Count(Note &note, const QStringList &names, qsizetype times);
    static int Place(bool history, bool shown, bool logged); // where a note goes: part of its kind
    static QString CountedText(const Note &note);
    QStringList LinesWhere(bool Note::*kind) const;

    QList<Note> m_notes;
    QHash<std::pair<int, QString>, qsizetype> m_kinds; // where a note goes and its kind -> the note
};
