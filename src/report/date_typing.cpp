#include "report/date_typing.h"

#include "report/date_reading.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

int width_of(DatePart part)
{
    return part == DatePart::Year ? 4 : 2;
}

DatePart next_part(DatePart part)
{
    return part == DatePart::Year ? DatePart::Month : DatePart::Day;
}

// The day a changed year or month keeps: the same, or the month's last where it has fewer days.
QDate with_day_kept(int year, int month, int day)
{
    return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

// Where the digits begin: separators typed before them only moved from part to part.
qsizetype first_digit(QStringView keys)
{
    qsizetype i = 0;
    while (i < keys.size() && is_date_separator(keys[i]))
        ++i;
    return i;
}

} // namespace

DateTyping::DateTyping(QDate date, DatePart part, QDate minimum, QDate maximum)
    : m_start(date), m_start_part(part), m_minimum(minimum), m_maximum(maximum),
      m_state(start_state(part))
{}

DateTyping::State DateTyping::start_state(DatePart part) const
{
    return State{m_start, part, {}, false, false, m_start.day()};
}

int DateTyping::part_start(DatePart part)
{
    switch (part) {
    case DatePart::Year:
        return 0;
    case DatePart::Month:
        return 5;
    case DatePart::Day:
        break;
    }
    return 8;
}

DatePart DateTyping::part_at(int position)
{
    if (position <= 4)
        return DatePart::Year;
    return position <= 7 ? DatePart::Month : DatePart::Day;
}

QString DateTyping::shown() const
{
    QString text = m_state.date.toString(u"yyyy-MM-dd"_s);
    if (!m_state.pending.isEmpty())
        text.replace(part_start(m_state.part), width_of(m_state.part), m_state.pending);
    return text;
}

int DateTyping::cursor_position() const
{
    return part_start(m_state.part) + int(m_state.pending.size());
}

DateTyping::Stop DateTyping::complete(State& state, QString& problem) const
{
    const int value = state.pending.toInt();
    const QDate& now = state.date;
    QDate date;
    switch (state.part) {
    case DatePart::Year:
        if (value >= 1)
            date = with_day_kept(value, now.month(), state.day);
        break;
    case DatePart::Month:
        if (value < 1 || value > 12) {
            problem = u"%1月という月はありません。"_s.arg(value);
            return Stop::Refused;
        }
        date = with_day_kept(now.year(), value, state.day);
        break;
    case DatePart::Day:
        date = QDate(now.year(), now.month(), value);
        if (!date.isValid()) {
            problem = no_such_date_text(QString::number(now.year()), now.month(), value);
            return Stop::Refused;
        }
        break;
    }
    if (!date.isValid() || date < m_minimum || date > m_maximum) {
        problem = u"%1年は入力できません。"_s.arg(
            state.part == DatePart::Year ? state.pending : QString::number(now.year()));
        return Stop::Refused;
    }
    state.date = date;
    state.pending.clear();
    if (state.part == DatePart::Day) {
        state.day = value;
        state.full = true;
    } else {
        state.part = next_part(state.part);
        state.moved_on = true;
    }
    return Stop::None;
}

DateTyping::Stop DateTyping::step(State& state, QChar key, QString& problem) const
{
    if (!(key >= u'0' && key <= u'9') && !is_date_separator(key)) {
        problem = not_a_date_key_text(key);
        return Stop::Refused;
    }
    if (is_date_separator(key)) {
        if (!state.pending.isEmpty()) {
            if (state.part == DatePart::Year) {
                problem = u"年は4桁で入力してください。"_s;
                return Stop::Refused;
            }
            const Stop stop = complete(state, problem);
            state.moved_on = false;
            return stop;
        }
        if (!std::exchange(state.moved_on, false) && state.part != DatePart::Day)
            state.part = next_part(state.part);
        return Stop::None;
    }
    if (state.full) {
        problem = u"日付はこれ以上入力できません。"_s;
        return Stop::NoRoom;
    }
    state.pending += key;
    state.moved_on = false;
    // A part is whole at its width, or as soon as no second digit could follow: a month from 2
    // and a day from 4. A day of 3 waits, so that 30 in February is refused, not read as 3.
    const QChar first = state.pending[0];
    const bool whole = state.pending.size() == width_of(state.part) ||
                       (state.part == DatePart::Month && first >= u'2') ||
                       (state.part == DatePart::Day && first >= u'4');
    return whole ? complete(state, problem) : Stop::None;
}

DateTyping::Reading DateTyping::read(DatePart from, QStringView keys) const
{
    Reading reading{start_state(from), Stop::None, {}, 0};
    for (; reading.at < keys.size(); ++reading.at) {
        State next = reading.state;
        reading.stop = step(next, keys[reading.at], reading.problem);
        if (reading.stop != Stop::None)
            return reading;
        reading.state = next;
    }
    return reading;
}

DateTyping::Reading DateTyping::read_run(QStringView keys) const
{
    Reading reading = read(m_start_part, keys);
    // Read from the year instead: keys that overflow the day, or that make no real date before
    // four digits are in and could begin a year (1999 or 2000 typed from the month). Keys that
    // made a month and a day first (1232) stay refused, never taken for a year, and a day of 5
    // followed by more digits is not the start of a year 5000.
    const qsizetype digits = first_digit(keys);
    const QStringView year_keys = keys.sliced(digits);
    const bool year_first = !year_keys.isEmpty() && (year_keys[0] == u'1' || year_keys[0] == u'2');
    const bool elsewhere = m_start_part != DatePart::Year || digits > 0;
    if (elsewhere && year_first &&
        (reading.stop == Stop::NoRoom ||
         (reading.stop == Stop::Refused && reading.at - digits < 3))) {
        Reading whole = read(DatePart::Year, year_keys);
        if (whole.stop == Stop::None ||
            (reading.stop == Stop::NoRoom && whole.stop == Stop::Refused))
            reading = whole;
    }
    return reading;
}

bool DateTyping::type(QChar key)
{
    if (m_refused)
        return false;
    const QString keys = m_keys + key;
    const Reading reading = read_run(keys);
    if (reading.stop == Stop::NoRoom) {
        // The date was whole, and is taken: this digit begins a new run over the part shown
        // selected, the day.
        *this = DateTyping(m_state.date, m_state.part, m_minimum, m_maximum);
        return type(key);
    }
    if (reading.stop != Stop::None) {
        refuse(reading.problem);
        return false;
    }
    m_keys = keys;
    m_state = reading.state;
    m_problem.clear();
    return true;
}

void DateTyping::erase()
{
    if (m_refused || m_keys.isEmpty())
        return;
    m_keys.chop(1);
    // Every shorter run of keys was taken; read it as it was.
    m_state = read_run(m_keys).state;
}

bool DateTyping::finish()
{
    m_finished = true;
    if (m_refused || m_state.pending.isEmpty())
        return !m_refused;
    QString problem;
    if (m_state.part == DatePart::Year)
        problem = u"年は4桁で入力してください。"_s;
    else if (complete(m_state, problem) == Stop::None)
        return true;
    refuse(problem);
    return false;
}

QString DateTyping::notice() const
{
    if (!m_finished || m_refused || m_state.date.day() == m_state.day)
        return {};
    return day_moved_text(m_state.date, m_state.day);
}

void DateTyping::refuse(const QString& problem)
{
    // Nothing of the run is taken: the date is as before its first key.
    m_state = start_state(m_start_part);
    m_problem = problem;
    m_refused = true;
}
