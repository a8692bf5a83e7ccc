// What a screen reader hears of the date's calendar: its buttons and year in Japanese, the month it
// shows and each day by its whole date.
#pragma once

class QCalendarWidget;

// Names the month buttons, the year field and its button, the month button and the grid of days,
// whose name follows the month shown; each day is named by its date and weekday, so that a day of
// a neighbouring month, or one reached by a page key, is heard with its own month. Call it once
// the calendar exists, before it is first shown.
void name_calendar(QCalendarWidget* calendar);

// Tells a screen reader that the focus is on the calendar's day, once it has opened: Qt tells it
// the grid only, and a reader would not say the day it is on.
void tell_focused_day(QCalendarWidget* calendar);

class QWidget;

// While one exists, nothing Qt tells of a popup that `owner` opens (its calendar) reaches a screen
// reader: as the calendar is made and opened, Qt tells of the day it selects before the day is
// focused, and of its hidden year field's text, which a reader would say before the day.
class QuietPopups
{
public:
    explicit QuietPopups(QWidget* owner);
    ~QuietPopups();
    QuietPopups(const QuietPopups&) = delete;
    QuietPopups& operator=(const QuietPopups&) = delete;
};

class QAccessibleInterface;
class QObject;

// The interface of the calendar's grid of days, or none for any other object.
QAccessibleInterface* named_calendar_grid(QObject* object);
