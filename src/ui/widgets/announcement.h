// The one place where the two Qt versions we build against differ in telling assistive technology
// something at once, while the focus stays where it is.
#pragma once

#include <QString>

class QWidget;

// Qt 6.8 announces it (a UI Automation notification on Windows), assertively, as the user's input
// was not taken. Qt 6.4 has no announcement, and Orca cannot read its description-change event: the
// balloon that shows the reason is told shown instead, as a notification, which Orca speaks at
// once.
void announce_refusal(QWidget* input, QWidget* balloon, const QString& reason);
