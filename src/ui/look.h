// The colours of the window and the few widget kinds that carry them.
#pragma once

#include <QColor>
#include <QStringView>

class QLabel;
class QWidget;

inline constexpr QStringView bg_green = u"#E8F5E9";
inline constexpr QStringView calm_green_dark = u"#81C784";
inline constexpr QStringView calm_green = u"#A5D6A7";

// Whether the look leaves every colour to the system, as a user with a contrast theme needs it: set
// at start, before the window is made, and again when the user switches a theme on or off, followed
// by restyle(). Off unless told.
void follow_system_colours(bool follow);
bool following_system_colours();
// Every widget below `window` (and the window) that one of the looks below was applied to takes it
// again, as following_system_colours() now says.
void restyle(QWidget* window);

// Each of the following leaves the widget's colours as the system gives them while the look follows
// the system's colours.

// Pale green behind the window: it shows only where no container covers it.
void apply_window_look(QWidget* window);
// Containers keep the style's neutral background, painted over the window's green.
void apply_container_look(QWidget* container);
// Labels: green behind, black text.
void apply_label_look(QLabel* label);
// A label of small print: grey text, or the system's grey for text.
void apply_faint_label_look(QLabel* label);
// One-line entries and the category list: a white field with black text.
void apply_field_look(QWidget* field);
