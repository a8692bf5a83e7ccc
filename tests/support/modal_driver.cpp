#include "support/modal_driver.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

ModalDriver::ModalDriver()
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::then(Step step)
{
    m_steps.append(std::move(step));
}

void ModalDriver::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A failed step must not leave a dialog waiting for a person: close what is open.
    if (QTest::currentTestFailed()) {
        if (modal)
            modal->close();
        return;
    }
    if (!modal || modal == m_last || !modal->isVisible() || m_steps.isEmpty())
        return;
    m_last = modal;
    m_steps.takeFirst()(modal);
}

ModalDriver::Step ModalDriver::type_path_and_accept(const QString& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, "expected the file dialog");
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // Queued: the dialog may open another modal (the question before replacing a file), and
        // the driver's timer must be free to work it.
        QMetaObject::invokeMethod(
            name, [name] { QTest::keyClick(name, Qt::Key_Return); }, Qt::QueuedConnection);
    };
}

ModalDriver::Step ModalDriver::cancel_file_dialog()
{
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, "expected the file dialog");
        dialog->reject();
    };
}

ModalDriver::Step ModalDriver::read_and_close_message(QString* title, QString* text)
{
    return [title, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box, "expected a message box");
        *title = box->windowTitle();
        *text = box->text();
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
    };
}
