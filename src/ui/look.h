// The colours of the window and the few widget kinds that carry them.
#pragma once

#include <QColor>
#include <QStringView>

class QLabel;
class QWidget;

inline constexpr QStringView bg_green = u"#E8F5E9";
inline constexpr QStringView calm_green_dark = u"#81C784";
inline constexpr QStringView calm_green = u"#A5D6A7";

// Pale green behind the window: it shows only where no container covers it.
void apply_window_look(QWidget* window);
// Containers keep the style's neutral background, painted over the window's green.
void apply_container_look(QWidget* container);
// Labels: green behind, the given text colour (black unless told).
void apply_label_look(QLabel* label, QColor text = Qt::black);
// One-line entries and the category list: a white field with black text.
void apply_field_look(QWidget* field);
