// A reason shown beside the input that refused a key, as Windows' own entries show one for a
// character they refuse: it never takes the focus or moves the layout, and it closes on the next
// key or click, or after a few seconds. A screen reader meets it as a notification, told each time
// it is shown.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

class RefusalBalloon : public QLabel
{
    Q_OBJECT

public:
    // The balloon of the window that holds `input`, made the first time one is needed.
    static RefusalBalloon* of(QWidget* input);
    // The one shown now for `input`, or none.
    static RefusalBalloon* shown_for(const QWidget* input);

    void show_at(QWidget* input, const QString& reason);
    QWidget* input() const { return m_input; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit RefusalBalloon(QWidget* window);
    void place();

    QPointer<QWidget> m_input;
    QTimer m_timer;
};
