#include "ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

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

void apply_button_look(QWidget* container)
{
    // The palette cannot give a button a hover colour of its own, so these few rules do; they are
    // set on the bar alone, so no other widget pays for style sheets.
    container->setStyleSheet(u"QPushButton { background-color: %1; color: black; border: none;"
                             " padding: 6px 14px; }"
                             " QPushButton:hover { background-color: %2; color: black; }"_s.arg(
                                 calm_green_dark, calm_green));
}
