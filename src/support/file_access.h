#pragma once
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// How the console reads, keeps aside and writes its files. Whatever stands at a
// path is looked at without waiting on it: only a regular file is ever opened
// for its bytes, so a FIFO or a device at a path stalls nothing.

// The outcome of reading or writing one whole file.
struct FileOutcome {
    bool ok = false;
    QString error; // the file and the reason, when not ok
};

// What tells one regular file from another and from itself rewritten, read
// from its metadata alone: a file replaced, edited or grown differs in one of
// these, however large it is.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    bool operator==(const FileIdentity &) const = default;
};

// What the path leads to now (a link followed), never opened; none when nothing does.
std::optional<FileIdentity> IdentityAt(const QString &path);

// A file's bytes as they are read, a piece at a time and in order.
using PieceSink = std::function<void(QByteArrayView piece)>;

struct FileRead : FileOutcome {
    FileIdentity identity; // the file read, as it stood when it was opened
};

// Reads the regular file the path leads to (a link is followed) in pieces of
// 64 KiB, each passed to sink as it comes. Anything else (a FIFO, a device, a
// folder) is refused unread, with the reason; a read that fails says why (the
// pieces already passed on are then no reading of the file).
FileRead ReadFilePieces(const QString &path, const PieceSink &sink);
using FileReader = std::function<FileRead(const QString &path, const PieceSink &sink)>;

// Keeps the regular file the path leads to under the first free name of
// path + ".unread1", ".unread2", ..., leaving the path as it stands: a hard
// link to the file's data (never to a link standing at the path), or a copy
// where the file system refuses the link (the file on another file system, one
// without hard links). A name taken by anything, a dangling link too, is not
// free, and nothing is written through it.
struct KeptAside : FileOutcome {
    QString newPath;
};
KeptAside KeepAside(const QString &path);
using FileKeeper = std::function<KeptAside(const QString &path)>;

struct WrittenFile : FileOutcome {
    QString keptAs; // where the file it replaced was kept, when it was to be kept
};

// Puts bytes at the path whole: written and synced under a temporary name in
// the same folder, then renamed over the path, so that at every moment the
// old file or the new one stands there. A link at the path is replaced, never
// written through; anything else but a regular file is not replaced. When
// keepOld, what the path leads to is kept (keep) just before the rename, and
// where it cannot be kept it is not replaced. A failure leaves the old file as
// it was and says why in the system's words.
WrittenFile ReplaceFile(const QString &path, QByteArrayView bytes, bool keepOld, const FileKeeper &keep);

// Appends bytes to the regular file at the path (a link followed), creating it
// when nothing stands there; anything else is refused without waiting on it.
FileOutcome AppendToFile(const QString &path, QByteArrayView bytes);

// The program ignores the signal a file size limit raises: a write past the
// limit then fails (EFBIG) and is told as any failed write, instead of ending
// the program with everything not yet saved. main() calls it first.
void IgnoreFileSizeSignal();

// The system calls of ReplaceFile, in order. Tests stop a save before each
// one (a process killed there) and look at what the disk holds.
enum class FileStep {
    Look,    // what stands at the path
    Create,  // the temporary file
    Write,   // the bytes into it
    Sync,    // to the disk
    Keep,    // the old file under its kept name
    Replace, // the rename over the path
};
using FileStepHook = std::function<void(const QString &path, FileStep step)>;
// Called before each step; none in the program.
void SetFileStepHook(FileStepHook hook);
