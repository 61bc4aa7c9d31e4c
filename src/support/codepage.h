#pragma once
#include <QByteArray>
#include <QString>

// Files, the log and requests keep the Windows-1252 byte layout of the console.
QByteArray ToCodePage(const QString &text);
QString FromCodePage(const QByteArray &bytes);
