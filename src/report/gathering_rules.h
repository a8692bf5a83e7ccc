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
