// The rules that turn what was typed into report values: trimming, the date and the time.
#include "report/gathering_rules.h"

#include "report/report_error.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Every code point a report counts as white space, in ascending order.
constexpr std::array<char32_t, 29> REPORT_SPACES{
    U'\t',  U'\n',  U'\v',  U'\f',  U'\r',  0x001C, 0x001D, 0x001E, 0x001F, U' ',
    0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};
static_assert(std::is_sorted(REPORT_SPACES.begin(), REPORT_SPACES.end()));

// The information separators are white space to trimming but not padding around a number.
bool is_time_space(char32_t code_point)
{
    return is_report_space(code_point) && !(code_point >= 0x1C && code_point <= 0x1F);
}

struct CodePoint
{
    char32_t value;
    qsizetype units;
};

// The code point starting at index; a lone surrogate stands for itself and matches nothing.
CodePoint code_point_at(QStringView text, qsizetype index)
{
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[index + 1]), 2};
    return {first.unicode(), 1};
}

bool is_decimal_digit(char32_t code_point)
{
    return QChar::category(code_point) == QChar::Number_DecimalDigit;
}

enum class NumberFault
{
    None,
    Empty,
    NotWhole,
    TooLong,
};

// Reads a whole number as a sign and a digit string without leading zeros ("0" for zero), so any
// length up to the cap works without overflow.
NumberFault read_whole_number(QStringView text, bool& negative, QString& digits)
{
    // Every space is in the BMP, so skipping UTF-16 units is skipping code points.
    qsizetype i = 0;
    const qsizetype end = text.size();
    while (i < end && is_time_space(text[i].unicode()))
        ++i;
    if (i == end)
        return NumberFault::Empty;

    negative = text[i] == u'-';
    if (text[i] == u'+' || text[i] == u'-')
        ++i;

    qsizetype digit_count = 0;
    bool after_digit = false;
    while (i < end) {
        const CodePoint c = code_point_at(text, i);
        if (is_decimal_digit(c.value)) {
            if (++digit_count > TIME_NUMBER_MAX_DIGITS)
                return NumberFault::TooLong;
            const int value = QChar::digitValue(c.value);
            if (value > 0 || !digits.isEmpty())
                digits.append(QChar(u'0' + value));
            after_digit = true;
            i += c.units;
        } else if (c.value == U'_' && after_digit) {
            // A separator stands between two digits, alone.
            ++i;
            if (i == end || !is_decimal_digit(code_point_at(text, i).value))
                return NumberFault::NotWhole;
            after_digit = false;
        } else {
            break;
        }
    }
    if (digit_count == 0)
        return NumberFault::NotWhole;

    while (i < end && is_time_space(text[i].unicode()))
        ++i;
    if (i != end)
        return NumberFault::NotWhole;

    if (digits.isEmpty())
        digits = u"0"_s;
    return NumberFault::None;
}

// The text as a message quotes it, cut short so a pasted page does not fill the error box.
QString quoted(QStringView text)
{
    constexpr int shown_code_points = 40;
    qsizetype i = 0;
    for (int n = 0; n < shown_code_points && i < text.size(); ++n)
        i += code_point_at(text, i).units;
    const QString shown = i < text.size() ? text.first(i).toString() + u'…' : text.toString();
    return u'"' + shown + u'"';
}

QString time_part(QStringView text, QStringView field_label)
{
    bool negative = false;
    QString digits;
    const QString field = u"発生時刻の「"_s + field_label + u"」"_s;
    switch (read_whole_number(text, negative, digits)) {
    case NumberFault::None:
        break;
    case NumberFault::Empty:
        throw ReportError(field + u"を入力してください。"_s);
    case NumberFault::NotWhole:
        throw ReportError(field + u"は数字で入力してください（"_s + quoted(text) + u"）。"_s);
    case NumberFault::TooLong:
        throw ReportError(field + u"の桁数が多すぎます（"_s +
                          QString::number(TIME_NUMBER_MAX_DIGITS) + u" 桁まで、"_s + quoted(text) +
                          u"）。"_s);
    }
    // Minus zero reads as zero, which digits already says; a negative number keeps its own width.
    if (negative && digits != u"0")
        return u'-' + digits;
    return digits.size() < 2 ? u'0' + digits : digits;
}

} // namespace

bool is_report_space(char32_t code_point)
{
    return std::binary_search(REPORT_SPACES.begin(), REPORT_SPACES.end(), code_point);
}

QString trim_report_text(QStringView text)
{
    // Every space is in the BMP and a surrogate is never one, so UTF-16 units are enough here.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_report_space(text[begin].unicode()))
        ++begin;
    while (end > begin && is_report_space(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString format_report_date(QDate date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

QString compose_incident_time(QStringView hour_text, QStringView minute_text)
{
    const QString hour = time_part(hour_text, u"時");
    const QString minute = time_part(minute_text, u"分");
    return hour + u':' + minute;
}

std::optional<int> read_time_number(QStringView text)
{
    bool negative = false;
    QString digits;
    if (read_whole_number(text, negative, digits) != NumberFault::None)
        return std::nullopt;
    constexpr int max = std::numeric_limits<int>::max();
    // Ten digits or more may not fit; anything that long is far outside every range anyway.
    const int magnitude = digits.size() < 10 ? digits.toInt() : max;
    return negative ? -magnitude : magnitude;
}

QString with_ascii_digits(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const auto c = code_point_at(text, i);
        if (is_decimal_digit(c.value))
            result.append(QChar(u'0' + QChar::digitValue(c.value)));
        else
            result.append(text.sliced(i, c.units));
        i += c.units;
    }
    return result;
}
