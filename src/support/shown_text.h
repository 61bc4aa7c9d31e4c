#pragma once
#include <QString>
#include <QStringView>

// Text from outside (a server, a page, a file) is cut here before it reaches a
// widget, the history or the log: laying out or writing megabytes would hold
// the window, and a line break or NUL in a name would forge log lines.

// A point name or callsign as a log or history line shows it.
inline constexpr qsizetype MaxShownNameCharacters = 64;
// What a message box shows of its text at once.
inline constexpr qsizetype MaxBoxCharacters = 1000;
// What a multi-line text box is given.
inline constexpr qsizetype MaxTextBoxCharacters = 64 * 1024;
// What a text box shows of one line: an unbroken line of tens of thousands of
// characters takes the box long to lay out.
inline constexpr qsizetype MaxShownLineCharacters = 4 * 1024;

// At most max characters of text; a text that was cut ends with "…" in place
// of its last kept character, so it never passes for whole.
QString CutText(QStringView text, qsizetype max);

// Below 0x20, DEL and the C1 range: never shown or held as they are.
bool IsControlCharacter(QChar c);

// A name for a log or history line: cut to MaxShownNameCharacters, every
// control character (line breaks and NUL included) shown as "?".
QString ShownName(QStringView name);
