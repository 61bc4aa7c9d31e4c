#include "reply_notes.h"

void ReplyNotes::AddHistory(const QString &text, bool shown)
{
    m_notes.append({text, true, shown, false, 1});
}

void ReplyNotes::AddReport(const QString &text)
{
    const auto earlier = m_reports.constFind(text);
    if (earlier != m_reports.constEnd()) {
        ++m_notes[*earlier].Count;
        return;
    }
    m_reports.insert(text, m_notes.size());
    m_notes.append({text, true, true, true, 1});
}

void ReplyNotes::AddLog(const QString &text)
{
    m_notes.append({text, false, false, true, 1});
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
    return note.Text + QStringLiteral(" (%1 TIMES)").arg(note.Count);
}
