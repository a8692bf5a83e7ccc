#include "support/input_routes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace
{

QWidget* input_method_target(QWidget* input, bool to_inner_edit)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(input); spin && to_inner_edit)
        return spin->findChild<QLineEdit*>();
    return input->focusProxy() ? input->focusProxy() : input;
}

} // namespace

void commit_text(QWidget* input, const QString& text, bool to_inner_edit)
{
    input->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(input_method_target(input, to_inner_edit), &event);
}

void compose_text(QWidget* input, const QString& preedit)
{
    input->setFocus();
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(input_method_target(input, false), &event);
}

void paste_text(QWidget* input, const QString& text)
{
    input->setFocus();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
}

void press_keys(QWidget* target, const QString& keys)
{
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}
