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

class QAccessibleInterface;
class QObject;

// The interface of a grid of days that name_calendar has named, or none for any other object.
QAccessibleInterface* named_calendar_grid(QObject* object);
