#include "file_access.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype kPieceBytes = 64 * 1024;

FileStepHook &StepHook()
{
    static FileStepHook hook;
    return hook;
}

void Step(const QString &path, FileStep step)
{
    if (StepHook())
        StepHook()(path, step);
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

template <typename Outcome = FileOutcome>
Outcome Failure(const QString &path, const QString &reason)
{
    Outcome failed;
    failed.error = path + QStringLiteral(": ") + reason;
    return failed;
}

// Why what stands somewhere is no file to read, keep or replace.
QString NotRegular(mode_t mode)
{
    const char *kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "not a file";
    return QStringLiteral("not a regular file (%1)").arg(QLatin1StringView(kind));
}

FileIdentity IdentityOf(const struct stat &status)
{
    return {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// An open file, closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // 0, or why the close failed (a write the system took late).
    int Close()
    {
        const int result = ::close(std::exchange(m_fd, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// What the path leads to, opened without waiting on it (a FIFO with no writer,
// a device) and kept only when it is a regular file; else the reason.
struct Opened {
    Descriptor file; // not open when refused
    struct stat status {};
    QString reason;
};

Opened OpenRegular(const QString &path, int flags)
{
    Opened opened;
    Descriptor file(::open(Native(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.IsOpen())
        opened.reason = SystemReason(errno);
    else if (::fstat(file.Fd(), &opened.status) != 0)
        opened.reason = SystemReason(errno);
    else if (!S_ISREG(opened.status.st_mode))
        opened.reason = NotRegular(opened.status.st_mode);
    else
        opened.file = std::move(file);
    return opened;
}

// Reads the rest of an open file a piece at a time into take, until take
// gives an error; 0, or the error.
int ReadPieces(int fd, const std::function<int(QByteArrayView piece)> &take)
{
    QByteArray buffer(kPieceBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = take(QByteArrayView(buffer).first(got)); error != 0)
            return error;
    }
}

// Writes every byte, a short write tried again, so that a failure comes with
// the system's reason ("No space left on device", "File too large"); 0, or the error.
int WriteAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes = bytes.sliced(written);
    }
    return 0;
}

// Writes the rest of an open file into a new file of the given name, synced;
// 0, or the error (EEXIST: the name is taken). Nothing half-copied stays.
int CopyInto(int source, const QByteArray &name)
{
    Descriptor copy(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!copy.IsOpen())
        return errno;
    int error = ReadPieces(source, [&](QByteArrayView piece) { return WriteAll(copy.Fd(), piece); });
    if (error == 0)
        error = ::fsync(copy.Fd()) != 0 ? errno : copy.Close();
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

// Places the file under the first of path.unread1, .unread2, ... that place()
// does not find taken (EEXIST); place gives 0 or the error.
KeptAside UnderFreeName(const QString &path, const std::function<int(const QByteArray &name)> &place)
{
    for (int n = 1;; ++n) {
        const QString name = path + QStringLiteral(".unread") + QString::number(n);
        const int error = place(Native(name));
        if (error == EEXIST)
            continue;
        if (error != 0)
            return Failure<KeptAside>(path, SystemReason(error));
        KeptAside kept;
        kept.ok = true;
        kept.newPath = name;
        return kept;
    }
}

// Why what stands at the path may not be replaced, looked at without
// following a link or opening anything; empty when it may (nothing, a regular
// file, a link, which the rename replaces itself).
QString NotReplaceable(const QString &path)
{
    Step(path, FileStep::Look);
    struct stat standing {};
    if (::lstat(Native(path).constData(), &standing) != 0)
        return errno == ENOENT ? QString() : SystemReason(errno);
    if (S_ISREG(standing.st_mode) || S_ISLNK(standing.st_mode))
        return {};
    return NotRegular(standing.st_mode) + QStringLiteral(", so not replaced");
}

// A new file beside the one it is to replace, under a name of its own; removed
// unless it took that file's place.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &path)
    {
        Step(path, FileStep::Create);
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = Native(path + QStringLiteral(".new-")
                            + QString::number(QRandomGenerator::global()->generate(), 36));
            m_file = Descriptor(::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            m_error = m_file.IsOpen() ? 0 : errno;
            if (m_error != EEXIST)
                break;
        }
    }
    ~TemporaryFile()
    {
        if (m_error == 0 && !m_placed)
            ::unlink(m_name.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Writes the bytes and syncs them; 0, or the error (also the creation's).
    int Fill(const QString &path, QByteArrayView bytes)
    {
        if (m_error != 0)
            return m_error;
        Step(path, FileStep::Write);
        int error = WriteAll(m_file.Fd(), bytes);
        if (error == 0) {
            Step(path, FileStep::Sync);
            error = ::fsync(m_file.Fd()) != 0 ? errno : m_file.Close();
        }
        return error;
    }
    // Renames it over the path; 0, or the error.
    int Place(const QString &path)
    {
        Step(path, FileStep::Replace);
        if (::rename(m_name.constData(), Native(path).constData()) != 0)
            return errno;
        m_placed = true;
        return 0;
    }

private:
    QByteArray m_name;
    Descriptor m_file;
    int m_error = 0;
    bool m_placed = false;
};

} // namespace

std::optional<FileIdentity> IdentityAt(const QString &path)
{
    struct stat status {};
    if (::stat(Native(path).constData(), &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

FileRead ReadFilePieces(const QString &path, const PieceSink &sink)
{
    const Opened opened = OpenRegular(path, O_RDONLY);
    if (!opened.file.IsOpen())
        return Failure<FileRead>(path, opened.reason);
    const int error = ReadPieces(opened.file.Fd(), [&](QByteArrayView piece) {
        sink(piece);
        return 0;
    });
    if (error != 0)
        return Failure<FileRead>(path, SystemReason(error));
    FileRead read;
    read.ok = true;
    read.identity = IdentityOf(opened.status);
    return read;
}

KeptAside KeepAside(const QString &path)
{
    const QByteArray native = Native(path);
    // Only a regular file's data is kept: a hard link to a FIFO or a device would hold none.
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return Failure<KeptAside>(path, SystemReason(errno));
    if (!S_ISREG(status.st_mode))
        return Failure<KeptAside>(path, NotRegular(status.st_mode));
    // A link at the path is followed: the name holds the data, not the link.
    const KeptAside linked = UnderFreeName(path, [&](const QByteArray &name) {
        return ::linkat(AT_FDCWD, native.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
    if (linked.ok)
        return linked;
    // The link refused (the file on another file system, one without hard links): a copy.
    const Opened source = OpenRegular(path, O_RDONLY);
    if (!source.file.IsOpen())
        return Failure<KeptAside>(path, source.reason);
    return UnderFreeName(path, [&](const QByteArray &name) { return CopyInto(source.file.Fd(), name); });
}

WrittenFile ReplaceFile(const QString &path, QByteArrayView bytes, bool keepOld, const FileKeeper &keep)
{
    if (const QString refused = NotReplaceable(path); !refused.isEmpty())
        return Failure<WrittenFile>(path, refused);
    TemporaryFile file(path);
    if (const int error = file.Fill(path, bytes); error != 0)
        return Failure<WrittenFile>(path, SystemReason(error));
    WrittenFile written;
    if (keepOld && IdentityAt(path)) {
        Step(path, FileStep::Keep);
        const KeptAside kept = keep(path);
        if (!kept.ok)
            return Failure<WrittenFile>(path, QStringLiteral("to be kept, but not moved aside (") + kept.error
                                                  + QStringLiteral("), so not replaced"));
        written.keptAs = kept.newPath;
    }
    if (const int error = file.Place(path); error != 0) {
        // The file to keep is still to be kept by the next save. Where it still
        // stands at the path, its kept name is only a second name and goes;
        // else that name holds the only copy left, and stays.
        if (!written.keptAs.isEmpty() && IdentityAt(written.keptAs) == IdentityAt(path))
            ::unlink(Native(written.keptAs).constData());
        return Failure<WrittenFile>(path, SystemReason(error));
    }
    written.ok = true;
    return written;
}

FileOutcome AppendToFile(const QString &path, QByteArrayView bytes)
{
    Opened opened = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT);
    if (!opened.file.IsOpen())
        return Failure(path, opened.reason);
    const int error = WriteAll(opened.file.Fd(), bytes);
    const int closeError = opened.file.Close();
    if (error != 0 || closeError != 0)
        return Failure(path, SystemReason(error != 0 ? error : closeError));
    FileOutcome appended;
    appended.ok = true;
    return appended;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void SetFileStepHook(FileStepHook hook)
{
    StepHook() = std::move(hook);
}
