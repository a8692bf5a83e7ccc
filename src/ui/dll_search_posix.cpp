// Linux: the dynamic loader searches only the system's folders and the program's run path.
#include "ui/dll_search.h"

void restrict_dll_search() {}
