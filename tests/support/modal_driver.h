// Works the real modal dialogs of a command from inside their own event loops, as a person would.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalDriver();

    // Queues a step for the next modal widget that opens.
    void then(Step step);
    bool done() const { return m_steps.isEmpty(); }

    // Ready-made steps.
    static Step type_path_and_accept(const QString& path);
    static Step cancel_file_dialog();
    // Records the message box's title and text, then presses its default button.
    static Step read_and_close_message(QString* title, QString* text);

private:
    void poll();

    QTimer m_timer;
    QList<Step> m_steps;
    QPointer<QWidget> m_last;
};
