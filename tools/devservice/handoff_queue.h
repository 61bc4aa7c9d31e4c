#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The handoffs confirmed to their senders and not yet delivered, in the order
// they were confirmed, kept in a file (one message a line, in the code page)
// so that they outlive a restart: every change is written before it is told.
class HandoffQueue
{
public:
    static constexpr int MaxPerTarget = 100;
    static constexpr int MaxInAll = 1000;

    enum class Outcome { Kept, TargetFull, Full, NotWritten };

    // Takes up what the file holds: the handoffs a console can send, within the bounds.
    explicit HandoffQueue(QString file);

    // Queues a message for its target, written to the file first.
    Outcome Add(const QString &target, const QString &message);

    // The target's handoffs, first confirmed first, as many as fit into
    // budgetBytes of reply lines; the rest wait. They leave the file before
    // they are handed out, so none is delivered twice; when the file cannot be
    // written none is handed out.
    QStringList Take(const QString &target, qsizetype budgetBytes);

private:
    struct Entry {
        QString Target;
        QString Message;
        QByteArray Line; // as the file holds it
    };

    Outcome Room(const QString &target) const;
    bool Write(const QList<Entry> &entries) const;

    QString m_file;
    QList<Entry> m_entries;
};
