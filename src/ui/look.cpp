#include "ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace
{

bool system_colours = false;

// Which look a widget was given, so that restyle() gives it again.
enum class Look
{
    None,
    Window,
    Container,
    Label,
    FaintLabel,
    Field,
};
constexpr char look_property[] = "komorebi_look";

void remember(QWidget* widget, Look look)
{
    widget->setProperty(look_property, int(look));
}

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

void restyle(QWidget* window)
{
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        const auto look = Look(widget->property(look_property).toInt());
        if (look == Look::None)
            continue;
        // As the widget was made: the palette it inherits, no background of its own.
        widget->setPalette(QPalette());
        widget->setAutoFillBackground(false);
        switch (look) {
        case Look::Window:
            apply_window_look(widget);
            break;
        case Look::Container:
            apply_container_look(widget);
            break;
        case Look::Label:
            apply_label_look(static_cast<QLabel*>(widget));
            break;
        case Look::FaintLabel:
            apply_faint_label_look(static_cast<QLabel*>(widget));
            break;
        case Look::Field:
            apply_field_look(widget);
            break;
        case Look::None:
            break;
        }
    }
}

void apply_window_look(QWidget* window)
{
    remember(window, Look::Window);
    if (system_colours)
        return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(bg_green));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void apply_container_look(QWidget* container)
{
    remember(container, Look::Container);
    if (system_colours)
        return;
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    container->setPalette(palette);
    container->setAutoFillBackground(true);
}

void apply_label_look(QLabel* label)
{
    remember(label, Look::Label);
    if (!system_colours)
        set_label_colours(label, Qt::black);
}

void apply_faint_label_look(QLabel* label)
{
    remember(label, Look::FaintLabel);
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
    remember(field, Look::Field);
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
