#include "session_file.h"

#include "codepage.h"
#include "csv_layout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString SessionRecord(const FlightRecord &flight)
{
    return JoinedFields(flight, 1, RecordOrderFields) + kLineEnd;
}

QString CsvExportRow(const FlightRecord &flight)
{
    QStringList row;
    // A TAB or line break inside a value would split the row.
    for (const FieldPlace &place : CsvExportLayout)
        row << (place.field ? WritableField(flight.*place.field) : QString());
    return row.join(QLatin1Char('\t')) + kLineEnd;
}

template <typename Outcome = FileOutcome>
Outcome Failure(const QString &path, const QString &reason)
{
    Outcome failed;
    failed.error = path + QStringLiteral(": ") + reason;
    return failed;
}

// Writes every byte: a short write is tried again, so that a failure comes
// with the system's own reason ("No space left on device").
bool WriteAll(QFileDevice &file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

WrittenFile WriteWholeFile(const QString &path, const QByteArray &bytes, bool keepOld, const FileMover &moveAside)
{
    QSaveFile file(path);
    // Unbuffered, so that a failed write is seen before the old file is touched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteAll(file, bytes))
        return Failure<WrittenFile>(path, file.errorString());
    WrittenFile written;
    if (keepOld && QFileInfo::exists(path)) {
        const MovedAside moved = moveAside(path);
        if (!moved.ok) {
            file.cancelWriting();
            return Failure<WrittenFile>(path, QStringLiteral("to be kept, but not moved aside (") + moved.error
                                                  + QStringLiteral("), so not replaced"));
        }
        written.keptAs = moved.newPath;
    }
    if (!file.commit()) {
        const QString reason = file.errorString();
        if (!written.keptAs.isEmpty())
            QFile::rename(written.keptAs, path);
        return Failure<WrittenFile>(path, reason);
    }
    written.ok = true;
    return written;
}

} // namespace

QString SessionFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("quor.dat"));
}

QString CsvFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("quor.csv"));
}

QByteArray SessionFileBytes(const FlightTable &table)
{
    QString text;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            text += SessionRecord(table[slot]);
    }
    text += kLineEnd;
    // A first callsign that begins as a byte order mark does would be read as
    // the mark: such a file goes as UTF-8 behind a mark of its own, which the
    // load drops.
    const QByteArray bytes = ToCodePage(text);
    return bytes.startsWith(Utf8Mark) ? Utf8Mark.toByteArray() + text.toUtf8() : bytes;
}

QByteArray CsvFileBytes(const FlightTable &table)
{
    QString text;
    for (const QByteArrayView header : CsvHeaderLines)
        text += QLatin1StringView(header) + kLineEnd;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            text += CsvExportRow(table[slot]);
    }
    return ToCodePage(text + kLineEnd);
}

FileOutcome ReadFilePieces(const QString &path, const PieceSink &sink)
{
    const FileContents contents = ReadWholeFile(path);
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = 0; contents.ok && at < contents.bytes.size(); at += kPiece)
        sink(QByteArrayView(contents.bytes).sliced(at, std::min(kPiece, contents.bytes.size() - at)));
    return contents;
}

FileContents ReadWholeFile(const QString &path)
{
    QFile file(path);
    FileContents contents;
    if (file.open(QIODevice::ReadOnly)) {
        contents.bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            contents.ok = true;
            return contents;
        }
    }
    contents.bytes.clear();
    contents.error = Failure(path, file.errorString()).error;
    return contents;
}

QByteArray FileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

QByteArray BytesDigest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

MovedAside MoveAside(const QString &path)
{
    MovedAside moved;
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(".unread") + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        QFile file(path);
        if (file.rename(candidate)) {
            moved.ok = true;
            moved.newPath = candidate;
        } else {
            moved.error = Failure(path, file.errorString()).error;
        }
        return moved;
    }
}

SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder, const QStringList &keepAside,
                            const FileMover &moveAside)
{
    SaveResult result;
    const QString session = SessionFilePath(folder);
    result.session = WriteWholeFile(session, SessionFileBytes(table), keepAside.contains(session), moveAside);
    if (result.session.ok) {
        const QString csv = CsvFilePath(folder);
        result.csv = WriteWholeFile(csv, CsvFileBytes(table), keepAside.contains(csv), moveAside);
    }
    return result;
}
