// What the Windows writers share: the form of a path that passes MAX_PATH, the system's sentence
// for an error, and the wait on a file that another program holds for a moment.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <windows.h>

// The path as the file functions take it. A short one as the user gave it, with backslashes; one
// whose full form reaches MAX_PATH in full, cleaned, behind the \\?\ (or \\?\UNC\) prefix that
// lifts the limit, since without it the system refuses such a path on a standard Windows.
std::wstring win32_path(const QString& path);

// The system's own sentence for the code, in the system's language.
QString system_message(DWORD code);

// Makes the attempt, which returns ERROR_SUCCESS or the system's error code, until it succeeds,
// fails otherwise than a file held by another program fails, or two seconds have passed; returns
// its last result. Scanners, indexers and sync clients open a file just written for a moment, so
// such a hold is waited out; one held longer, as a spreadsheet holds its file, fails as before.
// The file is the one at `native`, to tell a folder or a read-only file, which deny access for
// good, from a hold.
DWORD retry_while_held(const std::wstring& native, const std::function<DWORD()>& attempt);
