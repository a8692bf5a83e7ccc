#include "ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

void apply_window_look(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(bg_green));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void apply_container_look(QWidget* container)
{
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    container->setPalette(palette);
    container->setAutoFillBackground(true);
}

void apply_label_look(QLabel* label, QColor text)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(bg_green));
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

void apply_field_look(QWidget* field)
{
    QPalette palette = field->palette();
    // A read-only drop-down is drawn as a button, an entry on its base: both get white.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::white);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::black);
    field->setPalette(palette);
}
