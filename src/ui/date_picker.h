// The date of the accident: typed part by part, pasted whole, or picked from a calendar, all from
// the keyboard.
#pragma once

#include <QDate>
#include <QDateEdit>

class DatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void type_digit(QKeyEvent* event, QChar digit);
    void type_separator();
    // An input method's commit, taken as typed or pasted; false when it commits nothing.
    bool take_input_method(QInputMethodEvent* event);
    // Replaces the whole date when the text is one; else leaves it exactly as it was.
    void take_pasted(const QString& text);
    void take_menu_paste(QObject* child);
    void open_calendar();
    // Lets the calendar, once open, answer the keys of a date picker's calendar.
    void watch_calendar(QDate before);

    // The last key filled a part and the picker moved on by itself: a separator typed next only
    // confirms that move.
    bool m_moved_on = false;
    // The date when the calendar opened, for Escape to go back to.
    QDate m_date_before_calendar;
};
