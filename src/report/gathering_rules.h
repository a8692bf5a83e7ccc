// The rules by which the raw contents of the form become report values; no widgets involved.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The white space that trimming removes (and, without U+001C..U+001F, that may surround a time).
bool is_report_space(char32_t code_point);

// Removes report white space at both ends; everything inside, line breaks included, stays.
QString trim_report_text(QStringView text);

// The date as a report writes it: yyyy-MM-dd.
QString format_report_date(QDate date);

// The characters that staff put between a year, a month and a day: - / . in ASCII and full width,
// and the long vowel mark that the minus key gives with a Japanese input method on.
bool is_date_separator(QChar c);

// A whole date as staff paste or type it: year, month and day with any date separator between
// them (2025-03-07, 2025/3/7), eight digits (20250307), or 2025年3月7日; digits of any script,
// white space at the ends. Nothing when the text is anything else or no real date.
std::optional<QDate> read_report_date(QStringView text);

// The most digits an hour or minute may have, leading zeros included and underscores not counted.
// Numbers are kept as digit strings, so the cap only bounds the work, not a value range.
inline constexpr qsizetype TIME_NUMBER_MAX_DIGITS = 4096;

// Hour and minute texts as typed, composed into "HH:MM". Throws ReportError, naming what was
// wrong, when either text is not a whole number.
QString compose_incident_time(QStringView hour_text, QStringView minute_text);

// The text with every decimal digit of any script written as its ASCII digit, by the digit rule of
// the time; everything else as it stands.
QString with_ascii_digits(QStringView text);

// The number a time text holds by the rule above, saturated to the range of int, or nothing when
// the text is not a whole number; so the arrows step from the value that a report would get.
std::optional<int> read_time_number(QStringView text);
