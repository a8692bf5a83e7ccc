// The date of the accident: typed part by part or whole, pasted whole, committed by an input
// method, or picked from a calendar, all from the keyboard. What it shows is the date it holds,
// but for digits being typed into a part; a key that would make no real date is refused with a
// sign, and the date is then as it was before the keys. A day moved to the last of a shorter
// month is told.
#pragma once

#include "report/date_typing.h"

#include <QDate>
#include <QDateEdit>

#include <optional>

class QInputMethodEvent;

class DatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    // Digits half-typed into a part become it, or are refused: the date is then what it shows.
    void finish_typing() { end_typing(); }
    // An arrow that moves the month or year past the day tells of the day it moved.
    void stepBy(int steps) override;

signals:
    // A key, a paste or a commit was not taken; `problem` says why, in Japanese. Once for a run
    // of keys: the keys after a refused one are refused with it.
    void refused(const QString& problem);
    // The date's day was moved, as the month or year it now has is too short for it.
    void noticed(const QString& notice);

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A digit or a separator, typed into the run of keys that began where the caret was.
    bool type_key(QChar key);
    // The run of typed keys ends; its half-typed part becomes whole or is refused.
    void end_typing();
    void show_typing();
    // Whatever route an input method's event took, its text is taken as typed or pasted.
    void take_input_method(QInputMethodEvent* event);
    void take_pasted(const QString& text);
    void take_date(QDate date);
    void take_menu_paste(QObject* child);
    void refuse(const QString& problem);
    void open_calendar();
    // Lets the calendar, once open, answer the keys of a date picker's calendar.
    void watch_calendar(QDate before);
    bool calendar_key(QObject* days, const QKeyEvent* key);

    std::optional<DateTyping> m_typing;
    // The date is being set to what the run of keys holds, which goes on.
    bool m_showing = false;
    // The date when the calendar opened, for Escape to go back to.
    QDate m_date_before_calendar;
};
