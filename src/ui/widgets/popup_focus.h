// Whether a popup that takes the keyboard (the calendar) becomes the application's focus window.
#pragma once

// X11: it does, once the X server has given it the focus, and a screen reader hears the window
// made active before anything in it. Windows: Qt never activates a popup; the window that had the
// focus keeps it, and nothing comes to wait for.
bool popup_becomes_focus_window();
