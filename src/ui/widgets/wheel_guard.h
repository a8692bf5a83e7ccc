// Keeps a turned wheel from changing a value the user is not editing: it scrolls the form instead.
#pragma once

#include <QHash>
#include <QObject>

class QAbstractScrollArea;
class QWidget;

class WheelGuard : public QObject
{
public:
    explicit WheelGuard(QAbstractScrollArea* form);

    // Guards a value input: without keyboard focus, its wheel events go to the form.
    void guard(QWidget* input);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* m_form;
    // Each watched widget (the input and the parts inside it that a wheel can land on) to its
    // input.
    QHash<QObject*, QWidget*> m_inputs;
};
