// Where the program looks for the DLLs it loads after it has started.
#pragma once

// First thing in main, before Qt loads any plugin. On Windows, a DLL loaded later by name alone
// comes from the program's own folder or from System32, never from the current folder or PATH,
// where anyone may have put one of the same name. Elsewhere it does nothing.
void restrict_dll_search();
