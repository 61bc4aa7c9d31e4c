#pragma once
#include <QString>

// Modal message boxes behind an interface, so that tests answer them.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };
enum class MsgIcon { None, Critical };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The first button (OK or Yes) is the default.
    virtual MsgAnswer Show(const QString &text, MsgButtons buttons, const QString &title,
                           MsgIcon icon = MsgIcon::None) = 0;
};

// The application's title, used by boxes that name none of their own.
inline const QString AppTitle = QStringLiteral("ROZOZ");
