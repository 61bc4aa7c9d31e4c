#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Files, the log and requests keep the Windows-1252 byte layout of the console.
// A character the code page cannot hold is written as "?", as the platform's own
// conversion does; every one of the 256 bytes reads back to the byte it was.
QByteArray ToCodePage(const QString &text);
QString FromCodePage(QByteArrayView bytes);

// Whether the code page holds the character, so that it reads back as itself.
bool InCodePage(char32_t character);

// Upper case that stays within the code page and keeps the length: a character
// whose capital is not a single character of the code page stays as typed
// (so "ß" does not grow into "SS" and "µ" does not leave the code page).
QString CodePageUpper(const QString &text);
