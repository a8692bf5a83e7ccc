// Whole dates as staff paste them or an input method commits them: Western and Japanese era
// forms, with or without the weekday; and the messages that say why a text gives no date.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The characters that staff put between a year, a month and a day: - / . and every form that
// their keys give with a Japanese input method on, in either width: the minus key's long vowel
// mark, minus sign, hyphens and en dash; the slash key's middle dot; the full stop key's 。.
inline constexpr QStringView DATE_SEPARATORS = u"-/.－／．ー−‐‑–・･。｡";
bool is_date_separator(QChar c);

// What a text read as a whole date gave: the date, or why it gives none.
struct DateReading
{
    std::optional<QDate> date;
    // Empty when there is a date; else a sentence for the user, in Japanese.
    QString problem;
    // The text has the shape of a date (year, month and day, perhaps a weekday), real or not.
    bool date_shaped = false;
};

// A whole date: year, month and day with any date separator between them (2025-03-07, 2025/3/7),
// eight digits (20250307), 2025年3月7日, or an era year of 令和, 平成 or 昭和 in kanji or by its
// initial (令和7年3月7日, 令和元年5月1日, R7.3.7, H31.4.30); any of them may be followed by its
// weekday in brackets (2025年3月7日（金）). Digits of any script, full-width letters and brackets,
// white space at the ends. A date its era never had, or a weekday that is not the date's, gives
// no date.
DateReading read_report_date(QStringView text);

// A first year that Japanese dates write as 元 rather than 1.
inline constexpr QStringView FIRST_ERA_YEAR = u"元";

// The sentences the date input gives when it takes no date.
QString no_such_date_text(QStringView written_year, int month, int day);
QString not_a_date_text(QStringView text);
// A key that is neither a digit nor a separator.
QString not_a_date_key_text(QChar key);
// The day was moved to the last of a shorter month, because a new month or year has no `day`.
QString day_moved_text(QDate moved_to, int day);
