// Whole dates in the forms that Japanese documents write them in.
#include "report/date_reading.h"

#include "report/gathering_rules.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// The eras a report's date may be written in, with the first day of each. An era ends the day
// before the next one begins.
struct Era
{
    QStringView name;
    QChar initial;
    QDate first_day;
};
const std::array<Era, 3> ERAS = {{
    {u"昭和", u'S', QDate(1926, 12, 25)},
    {u"平成", u'H', QDate(1989, 1, 8)},
    {u"令和", u'R', QDate(2019, 5, 1)},
}};

const Era* era_named(QStringView written)
{
    for (const Era& era : ERAS) {
        if (written == era.name || (written.size() == 1 && written[0].toUpper() == era.initial))
            return &era;
    }
    return nullptr;
}

std::optional<QDate> in_era(const Era& era, int year, int month, int day)
{
    const QDate date(era.first_day.year() + year - 1, month, day);
    const std::size_t next = std::size_t(&era - ERAS.data()) + 1;
    const bool before_next = next == ERAS.size() || date < ERAS[next].first_day;
    if (!date.isValid() || date < era.first_day || !before_next)
        return std::nullopt;
    return date;
}

// The weekday as Japanese dates write it: one kanji, perhaps followed by 曜 or 曜日.
int weekday_named(QStringView written)
{
    static constexpr QStringView names = u"月火水木金土日";
    if (written.isEmpty() ||
        !(written.size() == 1 || written.sliced(1) == u"曜" || written.sliced(1) == u"曜日"))
        return 0;
    return int(names.indexOf(written[0])) + 1;
}

QString weekday_text(QDate date)
{
    return QStringView(u"月火水木金土日").sliced(date.dayOfWeek() - 1, 1).toString();
}

struct Written
{
    QString era;
    QString year;
    QString month;
    QString day;
    QString weekday;
};

// The parts of a date-shaped text, or nothing when it has no such shape.
std::optional<Written> split_date(const QString& text)
{
    // Every separator is listed, folded or not: folding leaves several as they are (ー, −, ・).
    static const QString sep = u'[' + QRegularExpression::escape(DATE_SEPARATORS) + u']';
    static const QString weekday = uR"((?:\s*\((\S{1,3})\))?)"_s;
    static const QRegularExpression forms[] = {
        QRegularExpression(u"^()(\\d{4})"_s + sep + u"(\\d{1,2})"_s + sep + u"(\\d{1,2})"_s +
                           weekday + u'$'),
        QRegularExpression(u"^()(\\d{4})(\\d{2})(\\d{2})"_s + weekday + u'$'),
        QRegularExpression(u"^()(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日"_s +
                           weekday + u'$'),
        QRegularExpression(u"^(昭和|平成|令和)\\s*(\\d{1,2}|元)\\s*年\\s*(\\d{1,2})\\s*月\\s*"_s
                           u"(\\d{1,2})\\s*日"_s +
                           weekday + u'$'),
        QRegularExpression(u"^([SHRshr])\\s*(\\d{1,2}|元)"_s + sep + u"(\\d{1,2})"_s + sep +
                           u"(\\d{1,2})"_s + weekday + u'$'),
    };
    for (const QRegularExpression& form : forms) {
        const QRegularExpressionMatch match = form.match(text);
        if (match.hasMatch())
            return Written{match.captured(1), match.captured(2), match.captured(3),
                           match.captured(4), match.captured(5)};
    }
    return std::nullopt;
}

} // namespace

bool is_date_separator(QChar c)
{
    return DATE_SEPARATORS.contains(c);
}

QString no_such_date_text(QStringView written_year, int month, int day)
{
    return u"%1年%2月%3日という日はありません。"_s.arg(written_year).arg(month).arg(day);
}

QString day_moved_text(QDate moved_to, int day)
{
    return u"%1年%2月に%3日はないため、%4日にしました。"_s.arg(moved_to.year())
        .arg(moved_to.month())
        .arg(day)
        .arg(moved_to.day());
}

QString not_a_date_key_text(QChar key)
{
    return u"「%1」は日付に入力できません。数字と「-」「/」「.」で入力してください。"_s.arg(key);
}

QString not_a_date_text(QStringView text)
{
    return u"「%1」は日付として読めません。"_s.arg(text);
}

DateReading read_report_date(QStringView text)
{
    const QString trimmed = trim_report_text(text);
    // Folding turns full-width letters, digits and brackets, and the era signs of one character
    // (㋿, ㍻), into their plain forms; then \d, which the patterns take as ASCII, stands for a
    // digit of any script.
    const QString folded = with_ascii_digits(trimmed.normalized(QString::NormalizationForm_KC));
    const std::optional<Written> written = split_date(folded);
    if (!written)
        return {std::nullopt, not_a_date_text(trimmed), false};
    const int year = written->year == FIRST_ERA_YEAR ? 1 : written->year.toInt();
    const int month = written->month.toInt();
    const int day = written->day.toInt();
    std::optional<QDate> date;
    QString year_text = written->year;
    if (written->era.isEmpty()) {
        if (const QDate plain(year, month, day); plain.isValid())
            date = plain;
    } else {
        const Era* era = era_named(written->era);
        date = in_era(*era, year, month, day);
        year_text = era->name + written->year;
    }
    if (!date)
        return {std::nullopt, no_such_date_text(year_text, month, day), true};
    if (!written->weekday.isEmpty() && weekday_named(written->weekday) != date->dayOfWeek()) {
        return {std::nullopt,
                u"%1年%2月%3日は%4曜日です。"_s.arg(year_text).arg(month).arg(day).arg(
                    weekday_text(*date)),
                true};
    }
    return {date, {}, true};
}
