#pragma once
#include <QFile>
#include <QString>
#include <sys/stat.h>

// What stands at a path, a link not followed: "file", "link", "fifo",
// "folder", "device" or "nothing".
inline QString KindAt(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    return S_ISREG(status.st_mode)    ? QStringLiteral("file")
           : S_ISLNK(status.st_mode)  ? QStringLiteral("link")
           : S_ISFIFO(status.st_mode) ? QStringLiteral("fifo")
           : S_ISDIR(status.st_mode)  ? QStringLiteral("folder")
                                      : QStringLiteral("device");
}
