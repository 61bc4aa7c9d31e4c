/*
 * Answers each Show call with the first queued entry of Answers, after recording it in AskedBoxes.
 * An empty queue fails the running test and answers Cancel.
 */
#pragma once
#include "dialogs.h"

#include <QList>
#include <QtTest>

// Answers message boxes from a queue and records what was asked.
class ScriptedDialogs : public Dialogs
{
public:
    struct Asked {
        QString Text;
        MsgButtons Buttons;
        QString Title;
        MsgIcon Icon;
    };

    QList<MsgAnswer> Answers;
    QList<Asked> AskedBoxes;

    MsgAnswer Show(const QString &text, MsgButtons buttons, const QString &title,
                   MsgIcon icon = MsgIcon::None) override
    {
        // The box is recorded before the check, so an unexpected box still shows in AskedBoxes.
        AskedBoxes.append({text, buttons, title, icon});
        if (Answers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__, __LINE__);
            return MsgAnswer::Cancel;
        }
        return Answers.takeFirst();
    }
};
