// The date typed key by key: which part each digit fills, when a part is whole, and which keys
// would make no real date and so are refused.
#pragma once

#include <QDate>
#include <QString>

enum class DatePart
{
    Year,
    Month,
    Day
};

// One run of keys typed into the date: digits and separators, one after another, from the part
// where typing began. Each key is read together with all before it: the keys fill that part and
// those after it, and where they overflow the day (a whole date typed from the month or the day)
// they are read again from the year, past any separator typed before the first digit. So a whole
// date typed from anywhere is that date, and keys typed into one part edit that part alone.
// A run is all or nothing: refused, it leaves the date as it was before its first key. Once the
// day is whole, a digit more begins a new run from the day, as typing over a selection does.
class DateTyping
{
public:
    // Typing into `part` of `date`; the part's digits are typed anew. Dates outside the range are
    // refused.
    DateTyping(QDate date, DatePart part, QDate minimum, QDate maximum);

    // A digit (ASCII), a date separator, or any other key, which is refused. False when refused,
    // because the key would make no real date or a key before it in this run was refused: the date
    // is then as before the run, and no digits are left half-typed.
    bool type(QChar key);
    // The last key taken is taken back.
    void erase();
    // The run ends: digits that make their part on their own (a month or a day of one digit)
    // become it; a year of fewer than four digits is refused (false).
    bool finish();
    // Once the run has ended: why the day is not the one the date had, when a shorter month took
    // it to its last day and no day was typed after; else empty.
    QString notice() const;

    QDate date() const { return m_state.date; }
    DatePart part() const { return m_state.part; }
    // Digits typed into the part that do not make it yet.
    QString pending() const { return m_state.pending; }
    bool has_keys() const { return !m_keys.isEmpty(); }
    // The date as yyyy-MM-dd, with the pending digits in place of their part.
    QString shown() const;
    // Where the caret stands in shown(): after the pending digits.
    int cursor_position() const;
    // Why the last key, or the end of the run, was refused; empty once one is taken.
    QString problem() const { return m_problem; }

    // Where a part starts in the text yyyy-MM-dd, and which part a caret at `position` is in.
    static int part_start(DatePart part);
    static DatePart part_at(int position);

private:
    struct State
    {
        QDate date;
        DatePart part;
        QString pending;
        // The last key made its part whole and moved on: a separator next only confirms that.
        bool moved_on = false;
        // The day is whole: no digit has room any more.
        bool full = false;
        // The day the date is meant to have, kept through a month too short for it.
        int day = 0;
    };
    enum class Stop
    {
        None,
        NoRoom,
        Refused
    };
    struct Reading
    {
        State state;
        Stop stop = Stop::None;
        QString problem;
        // The key the reading stopped at.
        qsizetype at = 0;
    };

    // The run's start, typing into `part`.
    State start_state(DatePart part) const;
    Reading read(DatePart from, QStringView keys) const;
    // The keys read as the date they give: from where typing began, or again from the year.
    Reading read_run(QStringView keys) const;
    Stop step(State& state, QChar key, QString& problem) const;
    Stop complete(State& state, QString& problem) const;
    void refuse(const QString& problem);

    QDate m_start;
    DatePart m_start_part;
    QDate m_minimum;
    QDate m_maximum;
    QString m_keys;
    State m_state;
    QString m_problem;
    bool m_refused = false;
    bool m_finished = false;
};
