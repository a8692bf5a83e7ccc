// Appending a report to the CSV log on Windows: writes at the end under a lock between programs,
// forced to the disk, undone in full when they fail.
#include "output/csv/csv_log_append.h"
#include "output/file_system_windows.h"
#include "report/report_error.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <windows.h>

namespace
{

[[noreturn]] void fail_code(DWORD code, const QString& path)
{
    fail_at_path(system_message(code), path);
}

class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

struct OpenedLog
{
    HANDLE handle;
    bool created;
};

// Reading for the last byte, writing for the truncation that undoes a failure, appending for the
// row; shared every way, so other writers, readers and a rename or removal are not refused.
constexpr DWORD LOG_ACCESS = GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr DWORD LOG_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_path(const std::wstring& native, DWORD access, DWORD disposition, DWORD flags = 0)
{
    return ::CreateFileW(native.c_str(), access, LOG_SHARING, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Opens the log, waiting out a program that holds it for a moment. The error, on failure, is the
// last error, as CreateFileW leaves it.
HANDLE open_waiting(const std::wstring& native, DWORD disposition)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    const DWORD error = retry_while_held(native, [&] {
        handle = open_path(native, LOG_ACCESS, disposition);
        return handle != INVALID_HANDLE_VALUE ? DWORD(ERROR_SUCCESS) : ::GetLastError();
    });
    ::SetLastError(error);
    return handle;
}

// Opens the log for appending. CREATE_NEW tells atomically whether this call made the file, so of
// two programs starting a new log only one writes the header. A folder at the path is refused
// when opened as a file, with the system's reason.
OpenedLog open_log(const std::wstring& native, const QString& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE handle = open_waiting(native, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE)
            return {handle, true};
        if (const DWORD error = ::GetLastError(); error != ERROR_FILE_EXISTS)
            fail_code(error, path);
        handle = open_waiting(native, OPEN_EXISTING);
        if (handle != INVALID_HANDLE_VALUE)
            return {handle, false};
        // A log removed in between is made by the next round.
        if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND)
            fail_code(error, path);
    }
    fail_code(ERROR_FILE_NOT_FOUND, path);
}

// Keeps our own writers apart while one measures the end, writes and perhaps undoes, so an undo
// never cuts another program's row. The locked byte lies far beyond any real file: Windows locks
// are mandatory, and one over the data would stop readers. Polled and bounded, since a foreign
// program holding it must not hang the save; past that each write still goes to the end.
class LogLock
{
public:
    explicit LogLock(HANDLE log) : m_log(log) { take(); }
    ~LogLock() { release(); }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

    bool held() const { return m_held; }

    void take()
    {
        using namespace std::chrono_literals;
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            OVERLAPPED range = locked_range();
            if (::LockFileEx(m_log, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                             &range)) {
                m_held = true;
                return;
            }
            if (::GetLastError() != ERROR_LOCK_VIOLATION ||
                std::chrono::steady_clock::now() > give_up)
                return;
            std::this_thread::sleep_for(1ms);
        }
    }

    // Before the handle closes, too: the system frees a closed handle's locks only some time later.
    void release()
    {
        if (!m_held)
            return;
        OVERLAPPED range = locked_range();
        ::UnlockFileEx(m_log, 0, 1, 0, &range);
        m_held = false;
    }

private:
    static OVERLAPPED locked_range()
    {
        OVERLAPPED range{};
        range.Offset = 0;
        range.OffsetHigh = 0xFFFFFFFF;
        return range;
    }

    HANDLE m_log;
    bool m_held = false;
};

LONGLONG size_of(HANDLE log, const QString& path)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(log, &size))
        fail_code(::GetLastError(), path);
    return size.QuadPart;
}

// An empty log this call did not make may be one that another program has just created and is
// about to lock, to write the header before any row. It gets the lock for a moment; a log still
// empty after that is an empty file of the user's, which takes rows without a header.
LONGLONG size_after_its_creator(LogLock& lock, HANDLE log, const QString& path)
{
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 100ms;
    LONGLONG size = 0;
    while (size == 0 && lock.held() && std::chrono::steady_clock::now() < give_up) {
        lock.release();
        std::this_thread::sleep_for(1ms);
        lock.take();
        size = size_of(log, path);
    }
    return size;
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the path still leads to the file: opened afresh for its identity alone, which no share
// mode refuses; a file being removed cannot be opened at all.
bool names_file(const std::wstring& native, const BY_HANDLE_FILE_INFORMATION& file)
{
    const Handle now(open_path(native, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info;
    return now.get() != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(now.get(), &info) &&
           same_file(info, file);
}

// Writes the bytes at the end of the file as it is at each write, as O_APPEND does, going on after
// a partial write, then forces them to the disk. Returns ERROR_SUCCESS or the failure's code.
DWORD write_and_flush(HANDLE log, const QByteArray& bytes, bool regular)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        OVERLAPPED at_end{};
        at_end.Offset = 0xFFFFFFFF;
        at_end.OffsetHigh = 0xFFFFFFFF;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(log, data, chunk, &written, &at_end))
            return ::GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        data += written;
        left -= written;
    }
    // A device may have nothing to flush; a file on a disk must be there before we say saved.
    if (!::FlushFileBuffers(log) && regular)
        return ::GetLastError();
    return ERROR_SUCCESS;
}

bool last_byte_is_not_lf(HANDLE log, LONGLONG size, const QString& path)
{
    OVERLAPPED at_last{};
    at_last.Offset = DWORD(ULONGLONG(size - 1) & 0xFFFFFFFF);
    at_last.OffsetHigh = DWORD(ULONGLONG(size - 1) >> 32);
    char last = 0;
    DWORD got = 0;
    if (!::ReadFile(log, &last, 1, &got, &at_last))
        fail_code(::GetLastError(), path);
    return got == 1 && last != '\n';
}

void truncate_to(HANDLE log, LONGLONG size)
{
    LARGE_INTEGER at;
    at.QuadPart = size;
    if (::SetFilePointerEx(log, at, nullptr, FILE_BEGIN))
        ::SetEndOfFile(log);
    ::FlushFileBuffers(log);
}

} // namespace

void append_to_log(const QString& path, const QByteArray& row)
{
    // Every open and removal goes through this form, so a log past MAX_PATH is reached too; a
    // description still names the path as given.
    const std::wstring native = win32_path(path);
    for (int round = 0; round < 100; ++round) {
        const OpenedLog opened = open_log(native, path);
        const Handle log(opened.handle);
        LogLock lock(log.get());
        const bool regular = ::GetFileType(log.get()) == FILE_TYPE_DISK;
        BY_HANDLE_FILE_INFORMATION file{};
        LONGLONG before = 0;
        if (regular) {
            before = size_of(log.get(), path);
            if (before == 0 && !opened.created)
                before = size_after_its_creator(lock, log.get(), path);
            if (!::GetFileInformationByHandle(log.get(), &file))
                fail_code(::GetLastError(), path);
            // A program whose new log failed removed it while we waited; start again on the path.
            if (!names_file(native, file))
                continue;
        }

        const bool ends_without_lf = before > 0 && last_byte_is_not_lf(log.get(), before, path);
        const bool new_log = opened.created && before == 0;

        const DWORD error =
            write_and_flush(log.get(), lead_in(ends_without_lf, new_log) + row, regular);
        if (error == ERROR_SUCCESS)
            return;
        // Undo to the byte; the error to report is the write's, whatever the undo meets. Still
        // under the lock, so a writer waiting on it finds the removed log gone and starts again.
        if (regular)
            truncate_to(log.get(), before);
        // Only a file this call made is removed, and only while the path still names it.
        if (new_log && regular && names_file(native, file))
            ::DeleteFileW(native.c_str());
        fail_code(error, path);
    }
    fail_code(ERROR_FILE_NOT_FOUND, path);
}
