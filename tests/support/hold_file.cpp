// Holds a file open as a spreadsheet holds the CSV it shows: reading it, and letting others only
// read. Says "held" once it has the file, and lets go when its input gets a line or closes, or,
// given a number of milliseconds, once they have passed, whichever comes first.
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace
{

DWORD WINAPI wait_for_input(void*)
{
    char byte = 0;
    DWORD got = 0;
    (void)::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: hold_file FILE [MILLISECONDS]\n", stderr);
        return 2;
    }
    const DWORD hold = argc == 3 ? DWORD(std::wcstoul(argv[2], nullptr, 10)) : INFINITE;
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot open, error %lu\n", ::GetLastError());
        return 1;
    }
    // The input is read on a thread of its own: a pipe cannot be waited on with a time limit.
    const HANDLE input = ::CreateThread(nullptr, 0, wait_for_input, nullptr, 0, nullptr);
    if (input == nullptr) {
        std::fprintf(stderr, "hold_file: no thread, error %lu\n", ::GetLastError());
        return 1;
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    ::WaitForSingleObject(input, hold);
    ::CloseHandle(file);
    return 0;
}
