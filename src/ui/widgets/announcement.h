// Telling assistive technology something at once, while the focus stays where it is: one of the
// two places where the Qt versions we build against differ (the other is ui/colour_scheme.h).
#pragma once

#include <QString>

class QWidget;

// Qt 6.8 announces it (a UI Automation notification on Windows), assertively, as the user's input
// was not taken. Qt 6.4 has no announcement, and Orca cannot read its description-change event: the
// balloon that shows the reason is told shown instead, as a notification, which Orca speaks at
// once.
void announce_refusal(QWidget* input, QWidget* balloon, const QString& reason);

// The reason of an input the focus is moving to, which a screen reader reads in its description as
// the focus lands: Orca does. Qt 6.8 also announces it, politely, after the focus: on Windows the
// description is UI Automation's help text, which Narrator keeps for its advanced detail. Qt 6.4
// has nothing to add.
void announce_at_focus(QWidget* input, const QString& reason);
