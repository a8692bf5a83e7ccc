// Windows: Qt's settings are the user's registry, whose place no setting of Qt's moves.
#include "ui/no_stored_settings.h"

#include <windows.h>

void keep_qt_settings_unstored(QCoreApplication&)
{
    // Nothing to move: each dialog holds the registry out of reach instead.
}

// For this process alone, the current user's branch stands for a key with nothing below it,
// opened read-only: what Qt reads there is missing, and the key it would make cannot be made.
QtSettingsOutOfReach::QtSettingsOutOfReach()
{
    HKEY nothing_below = nullptr;
    // The machine's hardware branch, which the system builds anew at each start, holds no
    // Software key. The mapping keeps a handle of its own.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE", 0, KEY_READ, &nothing_below) ==
        ERROR_SUCCESS) {
        RegOverridePredefKey(HKEY_CURRENT_USER, nothing_below);
        RegCloseKey(nothing_below);
    }
}

QtSettingsOutOfReach::~QtSettingsOutOfReach()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
}
