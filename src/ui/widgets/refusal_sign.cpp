#include "ui/widgets/refusal_sign.h"

#include "ui/widgets/announcement.h"
#include "ui/widgets/refusal_balloon.h"

#include <QApplication>

namespace
{

void show_reason(QWidget* input, const QString& reason, Heard heard)
{
    // Set before the balloon is told shown, so a reader that asks for more finds it.
    if (input->accessibleDescription() != reason)
        input->setAccessibleDescription(reason);
    // The reason told a moment ago stays in the balloon that told it.
    RefusalBalloon* shown = RefusalBalloon::shown_for(input);
    RefusalBalloon* balloon = heard == Heard::Already && shown
                                  ? shown
                                  : RefusalBalloon::of(input, heard == Heard::Announced);
    balloon->show_at(input, reason, heard == Heard::Announced);
    if (heard == Heard::Announced)
        announce_refusal(input, balloon, reason);
}

} // namespace

void show_refusal(QWidget* input, const QString& reason, Heard heard)
{
    QApplication::beep();
    show_reason(input, reason, heard);
}

void show_notice(QWidget* input, const QString& notice)
{
    show_reason(input, notice, Heard::Announced);
}

void clear_refusal(QWidget* input)
{
    if (!input->accessibleDescription().isEmpty())
        input->setAccessibleDescription({});
    if (RefusalBalloon* balloon = RefusalBalloon::shown_for(input))
        balloon->hide();
}
