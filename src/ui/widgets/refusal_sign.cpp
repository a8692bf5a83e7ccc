#include "ui/widgets/refusal_sign.h"

#include "ui/widgets/announcement.h"
#include "ui/widgets/refusal_balloon.h"

#include <QApplication>

void show_refusal(QWidget* input, const QString& reason, Heard heard)
{
    QApplication::beep();
    // Set before the balloon is told shown, so a reader that asks for more finds it.
    if (input->accessibleDescription() != reason)
        input->setAccessibleDescription(reason);
    RefusalBalloon* balloon = RefusalBalloon::of(input);
    balloon->show_at(input, reason, heard == Heard::Announced);
    if (heard == Heard::Announced)
        announce_refusal(input, balloon, reason);
}

void clear_refusal(QWidget* input)
{
    if (!input->accessibleDescription().isEmpty())
        input->setAccessibleDescription({});
    if (RefusalBalloon* balloon = RefusalBalloon::shown_for(input))
        balloon->hide();
}
