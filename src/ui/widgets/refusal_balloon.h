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

    // `announce`: a screen reader is to be told of it as it appears; else it is read where the
    // focus lands, or was told a moment ago, and a balloon still shown stays as it is.
    void show_at(QWidget* input, const QString& reason, bool announce);
    QWidget* input() const { return m_input; }
    // A notification to a screen reader while it announces itself; plain text otherwise.
    bool announces() const { return m_announces; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit RefusalBalloon(QWidget* window);
    void place();

    // Closed once the event that would close it has been handled, unless that event showed it
    // again (a refused key after a refused key): it is then not shown anew.
    void close_soon();

    QPointer<QWidget> m_input;
    QTimer m_timer;
    bool m_closing = false;
    bool m_announces = false;
};
