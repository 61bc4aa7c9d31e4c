#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The history and log lines that one service reply gives, gathered in their
// order so that the window adds them in one pass, however many lines the reply
// holds. The service's own notices stay one line per reply line; the console's
// own reports that say the same thing are written once, with their count.
class ReplyNotes
{
public:
    // A history line, selected so that it shows or added below the view.
    void AddHistory(const QString &text, bool shown);
    // A report for the history (shown) and the log; a repeat of an earlier
    // report of this reply only adds to its count.
    void AddReport(const QString &text);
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
        qsizetype Count = 1;
    };
    static QString CountedText(const Note &note);
    QStringList LinesWhere(bool Note::*kind) const;

    QList<Note> m_notes;
    QHash<QString, qsizetype> m_reports; // report text -> its note
};
