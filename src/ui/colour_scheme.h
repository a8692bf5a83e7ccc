// Following the system's colours, where the two Qt versions we build against differ; the other
// such place is telling assistive technology (widgets/announcement.h).
#pragma once

// The window keeps its light colours on a system set to dark. Qt 6.4 never follows a dark system
// theme, so there it does nothing; from 6.5 Fusion takes a dark palette from Windows unless the
// application asks for the light scheme.
void keep_light_colour_scheme();
// The system's own scheme again, as a contrast theme needs it.
void leave_colour_scheme_to_system();
