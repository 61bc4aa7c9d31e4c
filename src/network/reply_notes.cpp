/*
 * Gathers a reply's history and log lines as notes, merging repeats into one counted line. Add
 * keys each note by its Place and kind in m_kinds, which points into m_notes. Notes therefore keep
 * the order in which they first appeared. LinesWhere reads them out through CountedText.
 */
#include "reply_notes.h"

void ReplyNotes::AddHistory(const QString &text, bool shown)
{
    // A history line's kind is its own text, so only identical lines with the same shown flag
    // merge.
    Add(text, {text, true, shown, false, 0, {}}, {}, 1);
}

void ReplyNotes::AddReport(const QString &text)
{
    AddReport(text, text, {});
}

void ReplyNotes::AddReport(const QString &kind, const QString &text, const QStringList &names, qsizetype times)
{
    Add(kind, {text, true, true, true, 0, {}}, names, times);
}

bool ReplyNotes::CountReport(const QString &kind, const QStringList &names)
{
    // Reports are placed at 7, so a history or log line with the same text is never counted here.
    const auto earlier = m_kinds.constFind({Place(true, true, true), kind}); // where a report goes
    if (earlier == m_kinds.constEnd())
        return false;
    Count(m_notes[*earlier], names, 1);
    return true;
}

void ReplyNotes::AddLog(const QString &text)
{
    Add(text, {text, false, false, true, 0, {}}, {}, 1);
}

void ReplyNotes::Add(const QString &kind, Note note, const QStringList &names, qsizetype times)
{
    const std::pair<int, QString> key{Place(note.History, note.Shown, note.Logged), kind};
    auto earlier = m_kinds.constFind(key);
    if (earlier == m_kinds.constEnd()) {
        // A new note starts at Count 0, and Count below adds times to it, the first time included.
        earlier = m_kinds.insert(key, m_notes.size());
        m_notes.append(note);
    }
    Count(m_notes[*earlier], names, times);
}

void ReplyNotes::Count(Note &note, const QStringList &names, qsizetype times)
{
    note.Count += times;
    for (const QString &name : names) {
        // Count always grows by times, but names stop being kept once MaxReportedNames distinct
        // ones are held.
        if (note.Names.size() < MaxReportedNames && !note.Names.contains(name))
            note.Names.append(name);
    }
}

int ReplyNotes::Place(bool history, bool shown, bool logged)
{
    // Each flag is one bit, giving values 0 to 7. A report is 1+2+4 = 7, an unshown history line
    // is 1 and a log line is 4.
    return int(history) + 2 * int(shown) + 4 * int(logged);
}

QStringList ReplyNotes::HistoryLines() const
{
    return LinesWhere(&Note::History);
}

qsizetype ReplyNotes::LastShownLine() const
{
    qsizetype line = -1;
    qsizetype shown = -1;
    for (const Note &note : m_notes) {
        if (!note.History)
            continue;
        // Only history notes are counted, so the index matches HistoryLines.
        ++line;
        if (note.Shown)
            shown = line;
    }
    return shown;
}

QStringList ReplyNotes::LogLines() const
{
    return LinesWhere(&Note::Logged);
}

QStringList ReplyNotes::LinesWhere(bool Note::*kind) const
{
    QStringList lines;
    for (const Note &note : m_notes) {
        if (note.*kind)
            lines.append(CountedText(note));
    }
    return lines;
}

QString ReplyNotes::CountedText(const Note &note)
{
    if (note.Count == 1)
        return note.Text;
    QString text = note.Text + QStringLiteral(" (%1 TIMES").arg(note.Count);
    // A single name adds nothing. Count 3 with names {A} gives "text (3 TIMES)", while {A, B}
    // gives "text (3 TIMES: A, B)".
    if (note.Names.size() > 1)
        text += QStringLiteral(": ") + note.Names.join(QStringLiteral(", "));
    return text + QLatin1Char(')');
}
