// Appending a report to the CSV log on POSIX systems: one O_APPEND write at the end, undone in full
// when it fails.
#include "output/csv/csv_log_append.h"
#include "report/report_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

[[noreturn]] void fail_errno(int error, const QString& path)
{
    fail_at_path(qt_error_string(error), path);
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

struct OpenedLog
{
    int fd;
    bool created;
    QByteArray made_at; // where this call made the file: the path, or the target of its link
};

// Where the file of a link that points at nothing belongs: its target, followed through further
// links (a relative one from the folder of the link that names it).
QByteArray dangling_target(const QByteArray& native)
{
    QFileInfo at(QFile::decodeName(native));
    for (int depth = 0; depth < 40 && at.isSymLink(); ++depth)
        at.setFile(at.symLinkTarget());
    return QFile::encodeName(at.filePath());
}

// Opens the log for appending. O_EXCL tells atomically whether this call made the file, so of two
// programs starting a new log only one writes the header. Opening for writing refuses a folder.
OpenedLog open_log(const QByteArray& native, const QString& path)
{
    constexpr int flags = O_RDWR | O_APPEND | O_CLOEXEC;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            return {fd, true, native};
        if (errno != EEXIST)
            fail_errno(errno, path);
        fd = ::open(native.constData(), flags);
        if (fd >= 0)
            return {fd, false, {}};
        if (errno != ENOENT)
            fail_errno(errno, path);
        // Something is there but cannot be opened: either a link to nothing, whose target is made
        // as any editor would, a new log with its header, or a log removed in between, which the
        // next round creates.
        struct stat entry;
        if (::lstat(native.constData(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
            const QByteArray target = dangling_target(native);
            fd = ::open(target.constData(), flags | O_CREAT | O_EXCL, 0666);
            if (fd >= 0)
                return {fd, true, target};
            if (errno != EEXIST)
                fail_errno(errno, path);
        }
    }
    fail_errno(ENOENT, path);
}

// Keeps our own writers apart while one measures the end, writes and perhaps undoes, so an undo
// never cuts another program's row. Polled and bounded, since a foreign program holding a lock
// must not hang the save; past that the single O_APPEND write still keeps rows whole.
// Returns whether the lock is held.
bool lock_log(int fd)
{
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// An empty log this call did not make may be one that another program has just created and is
// about to lock, to write the header before any row. It gets the lock for a moment; a log still
// empty after that is an empty file of the user's, which takes rows without a header.
void let_its_creator_go_first(int fd, struct stat& file, const QString& path)
{
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 100ms;
    bool held = true;
    while (held && file.st_size == 0 && std::chrono::steady_clock::now() < give_up) {
        ::flock(fd, LOCK_UN);
        std::this_thread::sleep_for(1ms);
        held = lock_log(fd);
        if (::fstat(fd, &file) != 0)
            fail_errno(errno, path);
    }
}

bool names_file(const QByteArray& native, const struct stat& file)
{
    struct stat now;
    return ::stat(native.constData(), &now) == 0 && now.st_dev == file.st_dev &&
           now.st_ino == file.st_ino;
}

// Writes the bytes at the end in one write, going on after a partial one, then forces them to the
// disk. Returns 0 or the errno of the failure.
int write_and_sync(int fd, const QByteArray& bytes, bool regular)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    // A device may have nothing to sync; a regular file must be on the disk before we say saved.
    if (::fsync(fd) != 0 && (regular || errno != EINVAL))
        return errno;
    return 0;
}

void sync_folder_of(const QByteArray& native)
{
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(native)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void append_to_log(const QString& path, const QByteArray& row)
{
    const QByteArray native = QFile::encodeName(path);
    for (;;) {
        const OpenedLog opened = open_log(native, path);
        const Descriptor log(opened.fd);
        const bool locked = lock_log(log.get());
        struct stat file;
        if (::fstat(log.get(), &file) != 0)
            fail_errno(errno, path);
        if (locked && !opened.created && S_ISREG(file.st_mode) && file.st_size == 0)
            let_its_creator_go_first(log.get(), file, path);
        // A program whose new log failed removed it while we waited; start again on the path.
        if (file.st_nlink == 0 && !names_file(native, file))
            continue;

        const bool regular = S_ISREG(file.st_mode);
        const off_t before = regular ? file.st_size : 0;
        bool ends_without_lf = false;
        if (before > 0) {
            char last = 0;
            const ssize_t got = ::pread(log.get(), &last, 1, before - 1);
            if (got < 0)
                fail_errno(errno, path);
            ends_without_lf = got == 1 && last != '\n';
        }
        const bool new_log = opened.created && before == 0;

        const int error =
            write_and_sync(log.get(), lead_in(ends_without_lf, new_log) + row, regular);
        if (error == 0) {
            if (opened.created)
                sync_folder_of(opened.made_at);
            return;
        }
        // Undo to the byte; the error to report is the write's, whatever the undo meets.
        if (regular) {
            (void)::ftruncate(log.get(), before);
            (void)::fsync(log.get());
        }
        // Only a regular file this call made is removed, and only while the path still names it.
        if (new_log && regular && names_file(native, file))
            ::unlink(opened.made_at.constData());
        fail_errno(error, path);
    }
}
