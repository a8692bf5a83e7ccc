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
    // The balloon of the window that holds `input`, made the first time one is needed: the one
    // that a screen reader is told of as it appears (`announcing`), or the one it reads as plain
    // text where the focus lands. Two, each always what it is: a reader keeps what it has learnt
    // of an object, and would take a plain balloon that once announced itself for a notification.
    static RefusalBalloon* of(QWidget* input, bool announcing);
    // The one shown now for `input`, or none.
    static RefusalBalloon* shown_for(const QWidget* input);

    // Shown beside `input`, in place of any balloon shown in the window. Shown again with the
    // same reason, it stays as it is unless a screen reader is to be told of it anew (`tell`).
    void show_at(QWidget* input, const QString& reason, bool tell);
    QWidget* input() const { return m_input; }
    // A notification to a screen reader; plain text otherwise.
    bool announces() const { return m_announces; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    RefusalBalloon(QWidget* window, bool announcing);
    void place();

    // Closed once the event that would close it has been handled, unless that event showed it
    // again (a refused key after a refused key): it is then not shown anew.
    void close_soon();

    QPointer<QWidget> m_input;
    QTimer m_timer;
    bool m_closing = false;
    bool m_announces = false;
};
