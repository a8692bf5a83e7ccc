// What the Windows writers share: long paths, the system's sentences, a brief hold waited out.
#include "output/file_system_windows.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// The whole hold budget, and the pauses between attempts: short first, since most holds end
// within milliseconds, then longer, so a longer one is not polled busily.
constexpr std::chrono::milliseconds HOLD_BUDGET{2000};
constexpr std::chrono::milliseconds FIRST_PAUSE{10};
constexpr std::chrono::milliseconds LONGEST_PAUSE{250};

// What CreateFileW would make of the path itself: absolute, with . and .. resolved and slashes
// turned; the prefixed form gets none of that from the system.
std::wstring full_path(const std::wstring& native)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(native.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (length == 0)
            return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

// An error that a program holding the file for a moment causes, rather than the file itself.
bool held_by_another(DWORD error, const std::wstring& native)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return true;
    if (error != ERROR_ACCESS_DENIED)
        return false;
    // A folder at the path or a read-only file denies access however long one waits.
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

} // namespace

std::wstring win32_path(const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    if (native.starts_with(LR"(\\?\)") || native.starts_with(LR"(\\.\)"))
        return native;
    const std::wstring full = full_path(native);
    if (full.size() < MAX_PATH)
        return native;
    if (full.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

QString system_message(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message =
        length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    ::LocalFree(text);
    return message.isEmpty() ? u"エラー "_s + QString::number(code) : message;
}

DWORD retry_while_held(const std::wstring& native, const std::function<DWORD()>& attempt)
{
    const auto give_up = std::chrono::steady_clock::now() + HOLD_BUDGET;
    std::chrono::milliseconds pause = FIRST_PAUSE;
    for (;;) {
        const DWORD error = attempt();
        if (error == ERROR_SUCCESS || !held_by_another(error, native))
            return error;
        const auto now = std::chrono::steady_clock::now();
        if (now >= give_up)
            return error;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, give_up - now));
        pause = std::min(pause * 2, LONGEST_PAUSE);
    }
}
