#include "ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace
{

bool system_colours = false;

void set_label_colours(QLabel* label, QColor text)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(bg_green));
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

} // namespace

void follow_system_colours(bool follow)
{
    system_colours = follow;
}

bool following_system_colours()
{
    return system_colours;
}

void apply_window_look(QWidget* window)
{
    if (system_colours)
        return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(bg_green));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void apply_container_look(QWidget* container)
{
    if (system_colours)
        return;
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    container->setPalette(palette);
    container->setAutoFillBackground(true);
}

void apply_label_look(QLabel* label)
{
    if (!system_colours)
        set_label_colours(label, Qt::black);
}

void apply_faint_label_look(QLabel* label)
{
    if (!system_colours) {
        set_label_colours(label, QColor(0xBE, 0xBE, 0xBE));
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
}

void apply_field_look(QWidget* field)
{
    if (system_colours)
        return;
    QPalette palette = field->palette();
    // A read-only drop-down is drawn as a button, an entry on its base: both get white.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::white);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::black);
    field->setPalette(palette);
}
