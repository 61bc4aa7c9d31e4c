#pragma once
#include <QString>

// Modal message boxes behind an interface, so that tests answer them.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // No icon; the first button (OK or Yes) is the default.
    virtual MsgAnswer Show(const QString &text, MsgButtons buttons, const QString &title) = 0;
};

// The application's title, used by boxes that name none of their own.
inline const QString AppTitle = QStringLiteral("ROZOZ");
