#include "reply_notes.h"

void ReplyNotes::AddHistory(const QString &text, bool shown)
{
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

void ReplyNotes::AddLog(const QString &text)
{
    Add(text, {text, false, false, true, 0, {}}, {}, 1);
}

void ReplyNotes::Add(const QString &kind, Note note, const QStringList &names, qsizetype times)
{
    const std::pair<int, QString> key{int(note.History) + 2 * int(note.Shown) + 4 * int(note.Logged), kind};
    auto earlier = m_kinds.constFind(key);
    if (earlier == m_kinds.constEnd()) {
        earlier = m_kinds.insert(key, m_notes.size());
        m_notes.append(note);
    }
    Note &noted = m_notes[*earlier];
    noted.Count += times;
    for (const QString &name : names) {
        if (noted.Names.size() < MaxReportedNames && !noted.Names.contains(name))
            noted.Names.append(name);
    }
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
    QString text = note.Text + QStringLiteral(" (%1 TIMES").arg(note.Count);
    if (note.Names.size() > 1)
        text += QStringLiteral(": ") + note.Names.join(QStringLiteral(", "));
    return text + QLatin1Char(')');
}
