/*
 * Tests the file helpers against each kind of thing that can stand at a path: nothing, a regular
 * file, a folder, a FIFO, and links to a file, a FIFO, a device or nowhere. Put builds the chosen
 * Standing in a fresh QTemporaryDir, using Elsewhere for link targets outside that folder. Each
 * test then calls one helper and checks its ok flag, its error text and what is left on disk.
 * Leftovers finds temporary .new- names a replace may leave. cleanup clears the file step hook
 * after each test, so a hook set by one test cannot reach the next.
 */
#include "file_access.h"
#include "path_kind.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two contents differ in length, so a size alone tells them apart, and each ends in CR LF.
const QByteArray kOldBytes = "old file\r\n";
const QByteArray kNewBytes = "new file, longer than the old one\r\n";

// What may stand at a path when the console reads, keeps or replaces it.
enum class Standing {
    Nothing,
    File,             // a regular file holding kOldBytes
    Folder,
    // Made with mkfifo in the test folder. No test opens it from the other side, so a blocking
    // open of it would wait.
    Fifo,
    LinkToFile,       // a link to a regular file elsewhere holding kOldBytes
    LinkToOtherFs,    // the same, the file on another file system
    // The FIFO lies in the Elsewhere folder, not beside the path.
    LinkToFifo,
    LinkToDevice,     // /dev/null
    // A link to a name in the Elsewhere folder that is never created.
    DanglingLink,
};

// Files a link at the path leads to, outside the folder the path is in.
class Elsewhere
{
public:
    // Where a link of the given kind leads.
    QString Target(Standing standing) const
    {
        // Only link kinds need a real target. Every other standing, DanglingLink included, gets
        // the never-made "missing" name, which Put links to for a dangling link and which
        // replaceFile reads back as nothing.
        switch (standing) {
        case Standing::LinkToFile:
            return m_dir.filePath(QStringLiteral("store.dat"));
        case Standing::LinkToOtherFs:
            return m_otherFs.filePath(QStringLiteral("store.dat"));
        case Standing::LinkToFifo:
            return m_dir.filePath(QStringLiteral("fifo"));
        case Standing::LinkToDevice:
            return QStringLiteral("/dev/null");
        default:
            return m_dir.filePath(QStringLiteral("missing"));
        }
    }
    // True only when both folders can be identified and sit on different devices. Otherwise Put
    // reports it cannot build LinkToOtherFs, and the tests that need it skip.
    bool OtherFsDiffers(const QString &folder) const
    {
        const auto here = IdentityAt(folder);
        const auto there = IdentityAt(m_otherFs.path());
        return here && there && here->device != there->device;
    }

private:
    // Holds store.dat and fifo. It is removed with the Elsewhere object, so each test keeps its
    // Elsewhere alive until its last check of a target.
    QTemporaryDir m_dir;
    // A second temporary folder under /dev/shm. It is meant to sit on another file system, where a
    // hard link to its file cannot be made and a copy is needed instead.
    QTemporaryDir m_otherFs{QStringLiteral("/dev/shm/vardel-XXXXXX")};
};

// Puts the given thing at the path; false when this machine cannot (no second file system).
bool Put(Standing standing, const QString &path, const Elsewhere &elsewhere)
{
    // The encoded name, for the POSIX calls below.
    const QByteArray native = QFile::encodeName(path);
    const QString target = elsewhere.Target(standing);
    switch (standing) {
    case Standing::Nothing:
        return true;
    case Standing::File:
        WriteFile(path, kOldBytes);
        return true;
    case Standing::Folder:
        return QDir().mkdir(path);
    case Standing::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0;
    // Checked before anything is written, so a machine with one file system gets nothing in the
    // second folder.
    case Standing::LinkToOtherFs:
        if (!elsewhere.OtherFsDiffers(QFileInfo(path).path()))
            return false;
        // From here it is built like LinkToFile, with the target in the other folder.
        [[fallthrough]];
    case Standing::LinkToFile:
        WriteFile(target, kOldBytes);
        break;
    case Standing::LinkToFifo:
        // Here the FIFO is the link's target, not the path itself.
        if (::mkfifo(QFile::encodeName(target).constData(), 0600) != 0)
            return false;
        break;
    case Standing::LinkToDevice:
    // /dev/null exists already and the dangling target is never made, so only the link is created.
    case Standing::DanglingLink:
        break;
    }
    // Every link kind ends here: a symbolic link at path pointing to target. It fails if anything
    // already stands at path.
    return QFile::link(target, path);
}

QStringList Leftovers(const QString &folder)
{
    // QDir::System adds FIFOs and dangling links to the entries, so any leftover kind shows. An
    // empty list means none.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).filter(QStringLiteral(".new-"));
}

} // namespace

// Lets Standing travel in QTest data columns.
Q_DECLARE_METATYPE(Standing)

class TestFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void readFilePieces_data();
    void readFilePieces();
    void readsInBoundedPieces();
    void identityTellsAChange_data();
    void identityTellsAChange();
    void keepAside_data();
    void keepAside();
    void replaceFile_data();
    void replaceFile();
    void failedRenameLeavesTheKeptName_data();
    void failedRenameLeavesTheKeptName();
    void appendToFile_data();
    void appendToFile();
};

void TestFileAccess::cleanup()
{
    // An empty hook turns off the step callback that failedRenameLeavesTheKeptName installs.
    SetFileStepHook({});
}

void TestFileAccess::readFilePieces_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<QString>("reason"); // empty: read
    QTest::newRow("file") << Standing::File << QString();
    QTest::newRow("link to a file") << Standing::LinkToFile << QString();
    // Nothing, even at the far end of a dangling link, reports the system's ENOENT text. Things
    // that are not regular files name their kind instead.
    QTest::newRow("nothing") << Standing::Nothing << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("dangling link") << Standing::DanglingLink << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("folder") << Standing::Folder << "not a regular file (a folder)";
    QTest::newRow("FIFO without a writer") << Standing::Fifo << "not a regular file (a FIFO)";
    QTest::newRow("link to a FIFO") << Standing::LinkToFifo << "not a regular file (a FIFO)";
    QTest::newRow("link to a device") << Standing::LinkToDevice << "not a regular file (a character device)";
}

// Only a regular file is read; anything else is refused at once, with the reason.
void TestFileAccess::readFilePieces()
{
    QFETCH(Standing, standing);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const Elsewhere elsewhere;
    const QString path = dir.filePath(QStringLiteral("quor.dat"));
    // Put succeeds for every standing in these rows, since none needs a second file system.
    QVERIFY(Put(standing, path, elsewhere));

    QByteArray bytes;
    const FileRead read = ReadFilePieces(path, [&](QByteArrayView piece) { bytes += piece; });

    QCOMPARE(read.ok, reason.isEmpty());
    // The error is the path, a colon and a blank, then the reason.
    QCOMPARE(read.error, reason.isEmpty() ? QString() : path + QStringLiteral(": ") + reason);
    QCOMPARE(bytes, reason.isEmpty() ? kOldBytes : QByteArray());
    // The identity returned must match the file's identity read afterwards, so it describes what
    // was read.
    if (read.ok)
        QCOMPARE(read.identity, IdentityAt(path).value());
}

// A file is passed on in pieces of 64 KiB, in order, never held whole.
void TestFileAccess::readsInBoundedPieces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quor.dat"));
    // Two full 64 KiB pieces and a 100-byte tail: 2 × 65536 + 100 = 131172 bytes.
    QByteArray bytes(2 * 65536 + 100, Qt::Uninitialized);
    // 251 does not divide 65536 (it leaves 25), so each piece starts at a different value. A piece
    // repeated or out of order fails the comparison.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    WriteFile(path, bytes);

    QList<qsizetype> sizes;
    QByteArray read;
    QVERIFY(ReadFilePieces(path, [&](QByteArrayView piece) {
                sizes << piece.size();
                read += piece;
            }).ok);

    // The exact sizes fix the piece at 65536 bytes and show the tail comes as a short last piece.
    QCOMPARE(sizes, (QList<qsizetype>{65536, 65536, 100}));
    QCOMPARE(read, bytes);
}

void TestFileAccess::identityTellsAChange_data()
{
    QTest::addColumn<QString>("change");
    // same: whether IdentityAt after the change equals the identity before it.
    QTest::addColumn<bool>("same");
    QTest::newRow("untouched") << "none" << true;
    QTest::newRow("kept under a second name") << "hard link" << true;
    QTest::newRow("rewritten in place, same size") << "rewrite" << false;
    QTest::newRow("replaced, same size and time") << "replace" << false;
    QTest::newRow("grown, time set back") << "grow" << false;
    QTest::newRow("removed") << "remove" << false;
}

// What identifies a file tells every change of it apart, from its metadata alone.
void TestFileAccess::identityTellsAChange()
{
    QFETCH(QString, change);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quor.dat"));
    const QByteArray native = QFile::encodeName(path);
    WriteFile(path, kOldBytes);
    // Access and modification times both set to 1,000,000 seconds after the epoch, so a later
    // write shows in the time. In other rows the time is set back to the same value, so only some
    // other part of the identity can show the change.
    const timespec early[2] = {{1'000'000, 0}, {1'000'000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, native.constData(), early, 0), 0);
    const std::optional<FileIdentity> read = IdentityAt(path);
    QVERIFY(read);

    if (change == QLatin1String("hard link")) {
        // A second name for the same file counts as no change. The times are set back again after
        // linking.
        QVERIFY(::link(native.constData(), QFile::encodeName(path + QStringLiteral(".unread1")).constData()) == 0);
        QCOMPARE(::utimensat(AT_FDCWD, native.constData(), early, 0), 0);
    } else if (change == QLatin1String("rewrite")) {
        // Same length, new bytes, and a fresh modification time.
        WriteFile(path, QByteArray(kOldBytes).replace("old", "OLD"));
    } else if (change == QLatin1String("replace")) {
        // A different file with the same bytes and times is renamed over the path, so only its
        // being another file can tell.
        const QString other = dir.filePath(QStringLiteral("other"));
        WriteFile(other, kOldBytes);
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), early, 0), 0);
        QVERIFY(::rename(QFile::encodeName(other).constData(), native.constData()) == 0);
    } else if (change == QLatin1String("grow")) {
        // One byte longer with the time set back, so only the size tells.
        WriteFile(path, kOldBytes + "x");
        QCOMPARE(::utimensat(AT_FDCWD, native.constData(), early, 0), 0);
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(path));
    }

    // For a removed file IdentityAt is empty and so differs from the earlier identity.
    QCOMPARE(IdentityAt(path) == read, same);
}

void TestFileAccess::keepAside_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<Standing>("atFirstName"); // what stands at path.unread1 before
    QTest::addColumn<QString>("keptAs");       // empty: not kept
    QTest::addColumn<QString>("reason");
    // The counter moves to unread2 when anything takes unread1, a dangling link included.
    QTest::newRow("file") << Standing::File << Standing::Nothing << "quor.dat.unread1" << QString();
    QTest::newRow("first name taken") << Standing::File << Standing::File << "quor.dat.unread2" << QString();
    QTest::newRow("dangling link at the first name")
        << Standing::File << Standing::DanglingLink << "quor.dat.unread2" << QString();
    QTest::newRow("link at the path: its file kept, by a hard link")
        << Standing::LinkToFile << Standing::Nothing << "quor.dat.unread1" << QString();
    QTest::newRow("link to another file system: its file kept, by a copy")
        << Standing::LinkToOtherFs << Standing::Nothing << "quor.dat.unread1" << QString();
    // A FIFO, reached directly or through a link, is refused with its kind and nothing is kept.
    QTest::newRow("FIFO") << Standing::Fifo << Standing::Nothing << QString() << "not a regular file (a FIFO)";
    QTest::newRow("link to a FIFO") << Standing::LinkToFifo << Standing::Nothing << QString()
                                    << "not a regular file (a FIFO)";
    QTest::newRow("nothing") << Standing::Nothing << Standing::Nothing << QString()
                             << QString::fromLocal8Bit(std::strerror(ENOENT));
}

// The data read is kept under the first free name, never a link in its place,
// nothing written through a link at a name taken, and the path left as it stands.
void TestFileAccess::keepAside()
{
    QFETCH(Standing, standing);
    QFETCH(Standing, atFirstName);
    QFETCH(QString, keptAs);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const Elsewhere elsewhere;
    const QString path = dir.filePath(QStringLiteral("quor.dat"));
    // Without a second file system the LinkToOtherFs row is skipped rather than failed.
    if (!Put(standing, path, elsewhere))
        QSKIP("no second file system here");
    const QString firstName = path + QStringLiteral(".unread1");
    // A file at the first name gets its own contents, so a keep that wrote over it would show.
    if (atFirstName == Standing::File)
        WriteFile(firstName, "earlier");
    else
        QVERIFY(Put(atFirstName, firstName, elsewhere));
    // The kind is taken before the call and compared after it: KeepAside must leave the path as it
    // stands.
    const QString kindBefore = KindAt(path);

    const KeptAside kept = KeepAside(path);

    QCOMPARE(kept.ok, reason.isEmpty());
    QCOMPARE(kept.error, reason.isEmpty() ? QString() : path + QStringLiteral(": ") + reason);
    QCOMPARE(kept.newPath, keptAs.isEmpty() ? QString() : dir.filePath(keptAs));
    if (kept.ok) {
        // The kept name holds a regular file, not a link, even when a link stood at the path.
        QCOMPARE(KindAt(kept.newPath), QStringLiteral("file"));
        QCOMPARE(ReadFile(kept.newPath), kOldBytes);
    }
    QCOMPARE(KindAt(path), kindBefore);
    if (atFirstName == Standing::File)
        QCOMPARE(ReadFile(firstName), QByteArray("earlier"));
    // Nothing was written through the dangling link: it is still a link and its target is still
    // absent.
    if (atFirstName == Standing::DanglingLink) {
        QCOMPARE(KindAt(firstName), QStringLiteral("link"));
        QCOMPARE(KindAt(elsewhere.Target(Standing::DanglingLink)), QStringLiteral("nothing"));
    }
    // A refused keep leaves no name behind.
    if (standing == Standing::Fifo || standing == Standing::LinkToFifo || standing == Standing::Nothing)
        QCOMPARE(KindAt(firstName), QStringLiteral("nothing"));
}

void TestFileAccess::replaceFile_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<bool>("keepOld");
    QTest::addColumn<QString>("reason"); // empty: replaced
    QTest::addColumn<bool>("kept");      // what stood there (the data a link led to) kept as path.unread1
    QTest::newRow("nothing") << Standing::Nothing << false << QString() << false;
    QTest::newRow("file") << Standing::File << false << QString() << false;
    QTest::newRow("file to keep") << Standing::File << true << QString() << true;
    QTest::newRow("nothing, to keep") << Standing::Nothing << true << QString() << false;
    QTest::newRow("link: the link replaced") << Standing::LinkToFile << false << QString() << false;
    QTest::newRow("link to keep: its file kept, the link replaced") << Standing::LinkToFile << true << QString() << true;
    QTest::newRow("link to another file system, to keep: a copy kept")
        << Standing::LinkToOtherFs << true << QString() << true;
    QTest::newRow("link to a device: the link replaced") << Standing::LinkToDevice << false << QString() << false;
    // A dangling link has no data to keep, so nothing is kept, but the replace goes ahead.
    QTest::newRow("dangling link, to keep: replaced") << Standing::DanglingLink << true << QString() << false;
    // %1 is filled in with the path by the test.
    QTest::newRow("link to a FIFO, to keep: not replaced")
        << Standing::LinkToFifo << true
        << "to be kept, but not moved aside (%1: not a regular file (a FIFO)), so not replaced" << false;
    QTest::newRow("FIFO: not replaced") << Standing::Fifo << false << "not a regular file (a FIFO), so not replaced"
                                        << false;
    QTest::newRow("folder: not replaced") << Standing::Folder << false
                                          << "not a regular file (a folder), so not replaced" << false;
}

// The new file takes the path whole, replacing a link itself; nothing is ever
// written through a link, and what a link led to stays as it was.
void TestFileAccess::replaceFile()
{
    QFETCH(Standing, standing);
    QFETCH(bool, keepOld);
    QFETCH(QString, reason);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const Elsewhere elsewhere;
    const QString path = dir.filePath(QStringLiteral("quor.dat"));
    if (!Put(standing, path, elsewhere))
        QSKIP("no second file system here");
    const QString kindBefore = KindAt(path);
    // The target and its kind are recorded to show that what a link led to is untouched. For
    // non-link standings this is the never-made "missing" name, still nothing after the call.
    const QString target = elsewhere.Target(standing);
    const QString targetKind = KindAt(target);

    // KeepAside, tested above, serves as the keeping step when keepOld is set.
    const WrittenFile written = ReplaceFile(path, kNewBytes, keepOld, KeepAside);

    QCOMPARE(written.ok, reason.isEmpty());
    QCOMPARE(written.error,
             reason.isEmpty() ? QString() : path + QStringLiteral(": ") + QString(reason).replace(QStringLiteral("%1"), path));
    QCOMPARE(written.keptAs, kept ? path + QStringLiteral(".unread1") : QString());
    // On failure the path stays whatever kind it was.
    QCOMPARE(KindAt(path), written.ok ? QStringLiteral("file") : kindBefore);
    if (written.ok)
        QCOMPARE(ReadFile(path), kNewBytes);
    if (kept) {
        QCOMPARE(KindAt(written.keptAs), QStringLiteral("file"));
        QCOMPARE(ReadFile(written.keptAs), kOldBytes);
    }
    QCOMPARE(KindAt(target), targetKind);
    if (targetKind == QLatin1String("file"))
        QCOMPARE(ReadFile(target), kOldBytes);
    // No temporary .new- name survives, on success or on failure.
    QCOMPARE(Leftovers(dir.path()), QStringList());
}

void TestFileAccess::failedRenameLeavesTheKeptName_data()
{
    QTest::addColumn<bool>("oldFileStays"); // else a folder took the path just before the rename
    QTest::newRow("the old file still at the path: its second name goes") << true;
    QTest::newRow("the old file gone from the path: its kept name stays") << false;
}

// A rename that fails leaves the old file to be kept by the next save; the
// kept name goes only where it is not the last copy of the old file.
void TestFileAccess::failedRenameLeavesTheKeptName()
{
    QFETCH(bool, oldFileStays);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quor.dat"));
    WriteFile(path, kOldBytes);
    // The hook acts only at the Replace step, just before the rename, and changes the folder under
    // it.
    SetFileStepHook([&](const QString &, FileStep step) {
        if (step != FileStep::Replace)
            return;
        if (oldFileStays) {
            // Removing the temporary file makes the rename fail while the old file still stands at
            // the path. Its second name is then only a duplicate and is expected to go.
            for (const QString &temp : Leftovers(dir.path()))
                QFile::remove(dir.filePath(temp)); // the rename then finds no file
        } else {
            // A folder with something inside takes the path, so the rename cannot replace it. The
            // kept name is then the only copy of the old data and must stay.
            QVERIFY(QFile::remove(path) && QDir().mkpath(path + QStringLiteral("/inside")));
        }
    });

    // keepOld is true, so the old file is kept as path.unread1 before the rename is tried.
    const WrittenFile written = ReplaceFile(path, kNewBytes, true, KeepAside);

    QVERIFY(!written.ok);
    QVERIFY2(written.error.startsWith(path + QStringLiteral(": ")), qPrintable(written.error));
    const QString keptName = path + QStringLiteral(".unread1");
    QCOMPARE(KindAt(path), oldFileStays ? QStringLiteral("file") : QStringLiteral("folder"));
    QCOMPARE(KindAt(keptName), oldFileStays ? QStringLiteral("nothing") : QStringLiteral("file"));
    QCOMPARE(ReadFile(oldFileStays ? path : keptName), kOldBytes);
    // The temporary file is cleaned up on this failing path as well.
    QCOMPARE(Leftovers(dir.path()), QStringList());
}

void TestFileAccess::appendToFile_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<QString>("reason"); // empty: appended
    QTest::newRow("nothing: created") << Standing::Nothing << QString();
    QTest::newRow("file") << Standing::File << QString();
    QTest::newRow("link to a file: appended there") << Standing::LinkToFile << QString();
    // Opening a FIFO for writing without a reader and without waiting fails with ENXIO. That error
    // as the reason shows the open did not block.
    QTest::newRow("FIFO without a reader") << Standing::Fifo << QString::fromLocal8Bit(std::strerror(ENXIO));
    QTest::newRow("link to a device") << Standing::LinkToDevice << "not a regular file (a character device)";
}

// The log is appended to a regular file only, and never waits on what stands at its name.
void TestFileAccess::appendToFile()
{
    QFETCH(Standing, standing);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const Elsewhere elsewhere;
    const QString path = dir.filePath(QStringLiteral("quor.log"));
    QVERIFY(Put(standing, path, elsewhere));

    const FileOutcome appended = AppendToFile(path, "line\r\n");

    QCOMPARE(appended.ok, reason.isEmpty());
    QCOMPARE(appended.error, reason.isEmpty() ? QString() : path + QStringLiteral(": ") + reason);
    if (appended.ok) {
        // Through a link the line lands in the target file, not at the path.
        const QString file = standing == Standing::LinkToFile ? elsewhere.Target(standing) : path;
        // A newly created log holds only the new line.
        QCOMPARE(ReadFile(file), (standing == Standing::Nothing ? QByteArray() : kOldBytes) + "line\r\n");
    }
}

// No QApplication is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestFileAccess)
#include "test_file_access.moc"
