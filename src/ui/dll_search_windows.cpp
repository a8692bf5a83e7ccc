// Windows: the loader's default search order for later loads, narrowed for the whole process.
#include "ui/dll_search.h"

#include <windows.h>

void restrict_dll_search()
{
    // Qt loads its plugins by full path and its own DLLs were found at start-up, beside the
    // program, so both still load. Should the call fail, the program runs as it did before it.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}
