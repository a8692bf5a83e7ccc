/*
 * Answers true unconditionally, without asking the platform or any running window.
 */
#include "ui/widgets/popup_focus.h"

bool popup_becomes_focus_window()
{
    return true;
}
