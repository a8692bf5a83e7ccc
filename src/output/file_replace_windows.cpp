// Saving a file whole on Windows: a temporary file beside it, written and forced to the disk, then
// renamed over it. Not QSaveFile, as on POSIX systems: when its rename fails it gives no native
// error code and removes its temporary file, so a rename refused because a scanner, an indexer or
// a sync client holds the file for a moment could neither be told from other failures nor be
// tried again. Here the rename is retried on the system's own code.
#include "output/file_replace.h"
#include "output/file_system_windows.h"
#include "report/report_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <string>
#include <windows.h>

namespace
{

[[noreturn]] void fail_code(DWORD code, const QString& path)
{
    fail_at_path(system_message(code), path);
}

QString qsavefile_text(const char* text)
{
    return QCoreApplication::translate("QSaveFile", text);
}

// The file to replace, after the checks QSaveFile makes before it writes, refusing in its words
// (and so in its translations) what it refused. A link is followed, so that the file it leads to
// is replaced and not the link; an alternate data stream cannot be renamed onto.
QString file_to_replace(const QString& path)
{
    QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable())
        fail_at_path(qsavefile_text("Existing file %1 is not writable").arg(path), path);
    if (existing.isDir())
        fail_at_path(qsavefile_text("Filename refers to a directory"), path);
    QString target = path;
    if (existing.isSymLink()) {
        int depth = 128;
        while (--depth && existing.isSymLink())
            existing.setFile(existing.symLinkTarget());
        if (depth > 0)
            target = existing.filePath();
    }
    if (target == path && path.indexOf(u':', 2) > 1)
        fail_at_path(qsavefile_text("QSaveFile cannot open '%1' without direct write fallback "
                                    "enabled.")
                         .arg(QDir::toNativeSeparators(path)),
                     path);
    return target;
}

struct TemporaryFile
{
    std::wstring native;
    HANDLE handle;
};

// A new file in the target's folder, so the rename stays on one volume, named as QSaveFile names
// its own: the target's name, a dot and six random letters. Shared with nobody while written.
TemporaryFile create_beside(const QString& target, const QString& path)
{
    constexpr char16_t LETTERS[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + u'.';
        for (int i = 0; i < 6; ++i)
            name += QChar(LETTERS[QRandomGenerator::global()->bounded(52)]);
        std::wstring native = win32_path(name);
        const HANDLE handle = ::CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return {std::move(native), handle};
        // The name is taken by a file, or by a folder, which denies access; another is drawn.
        const DWORD error = ::GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS ||
                           (error == ERROR_ACCESS_DENIED &&
                            ::GetFileAttributesW(native.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!taken)
            fail_code(error, path);
    }
    fail_code(ERROR_FILE_EXISTS, path);
}

// Writes all the bytes, going on after a partial write, and forces them to the disk before the
// rename can put them in place. Returns ERROR_SUCCESS or the failure's code.
DWORD write_and_flush(HANDLE file, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr))
            return ::GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        data += written;
        left -= written;
    }
    return ::FlushFileBuffers(file) ? DWORD(ERROR_SUCCESS) : ::GetLastError();
}

} // namespace

void replace_file_whole(const QString& path, const QByteArray& bytes)
{
    const QString target = file_to_replace(path);
    const TemporaryFile temporary = create_beside(target, path);
    DWORD error = write_and_flush(temporary.handle, bytes);
    ::CloseHandle(temporary.handle);
    const std::wstring native = win32_path(target);
    if (error == ERROR_SUCCESS) {
        error = retry_while_held(native, [&] {
            return ::MoveFileExW(temporary.native.c_str(), native.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                       ? DWORD(ERROR_SUCCESS)
                       : ::GetLastError();
        });
    }
    if (error == ERROR_SUCCESS)
        return;
    // The new file may be held for a moment too, by a scanner reading what was just written.
    retry_while_held(temporary.native, [&] {
        return ::DeleteFileW(temporary.native.c_str()) ? DWORD(ERROR_SUCCESS) : ::GetLastError();
    });
    fail_code(error, path);
}
