/*
 * Keeps the handoff queue in memory and mirrors every change to its file. Add and Take build the
 * new list as a copy, write it whole, and only then replace m_entries, so a failed write leaves
 * memory and file as they were. Room applies the same bounds to the constructor's reload as to
 * Add.
 */
#include "handoff_queue.h"

#include "codepage.h"
#include "console_bounds.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A line of a reply or of the file: the message and its LF, one byte a character.
qsizetype LineBytes(qsizetype characters)
{
    // Example: a 40-character message takes 41 bytes.
    return characters + 1;
}

} // namespace

HandoffQueue::HandoffQueue(QString file) : m_file(std::move(file))
{
    QFile stored(m_file);
    // A missing or unreadable file starts an empty queue.
    if (!stored.open(QIODevice::ReadOnly))
        return;
    const qint64 longestLine = LineBytes(MaxHandoffCharacters());
    // Reading stops at MaxInAll entries; lines past them are not loaded and the next write leaves
    // them out of the file.
    while (m_entries.size() < MaxInAll && !stored.atEnd()) {
        QByteArray line = stored.readLine(longestLine);
        if (line.endsWith('\n')) {
            line.chop(1);
        } else if (!stored.atEnd()) { // longer than any handoff: skipped to its end
            while (!stored.atEnd() && !stored.readLine(longestLine).endsWith('\n')) {
            }
            continue;
        }
        const QString message = FromCodePage(line);
        const QStringList fields = HandoffFieldsOf(message);
        // A line HandoffFieldsOf rejects is skipped; field 2 is the target, and the per-target
        // bound holds on reload too.
        if (!fields.isEmpty() && Room(fields.at(2)) == Outcome::Kept)
            m_entries.append({fields.at(2), message, line + '\n'});
    }
}

HandoffQueue::Outcome HandoffQueue::Add(const QString &target, const QString &message)
{
    const Outcome room = Room(target);
    if (room != Outcome::Kept)
        return room;
    // Changes go to a copy, so m_entries is untouched when the write fails.
    QList<Entry> entries = m_entries;
    entries.append({target, message, ToCodePage(message) + '\n'});
    if (!Write(entries))
        return Outcome::NotWritten;
    m_entries = std::move(entries);
    return Outcome::Kept;
}

QStringList HandoffQueue::Take(const QString &target, qsizetype budgetBytes)
{
    QStringList taken;
    QList<Entry> kept;
    for (const Entry &entry : std::as_const(m_entries)) {
        // Example: with a budget of 100 and messages of 59 and 50 characters for the target, the
        // first takes 60 bytes, leaving 40; the second needs 51, so it and every later one for
        // that target wait.
        if (entry.Target == target && budgetBytes >= LineBytes(entry.Message.size())) {
            taken.append(entry.Message);
            budgetBytes -= LineBytes(entry.Message.size());
            continue;
        }
        if (entry.Target == target)
            budgetBytes = 0; // the target's later ones wait too: they come in order
        kept.append(entry);
    }
    // Nothing taken means no write; a failed write hands out nothing and keeps every entry.
    if (taken.isEmpty() || !Write(kept))
        return {};
    m_entries = std::move(kept);
    return taken;
}

HandoffQueue::Outcome HandoffQueue::Room(const QString &target) const
{
    if (m_entries.size() >= MaxInAll)
        return Outcome::Full;
    qsizetype forTarget = 0;
    for (const Entry &entry : m_entries)
        forTarget += entry.Target == target ? 1 : 0;
    return forTarget >= MaxPerTarget ? Outcome::TargetFull : Outcome::Kept;
}

bool HandoffQueue::Write(const QList<Entry> &entries) const
{
    // QSaveFile replaces the file only on commit, and commit fails if any write failed, so the
    // file holds either the old list or the whole new one.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const Entry &entry : entries)
        file.write(entry.Line);
    return file.commit();
}
