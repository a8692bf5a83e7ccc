// The bar's buttons: flat green, lighter while the pointer is over them, black text; Enter presses
// a focused one.
#pragma once

#include <QPushButton>

class ActionButton : public QPushButton
{
public:
    ActionButton(const QString& text, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
