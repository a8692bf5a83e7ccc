// Hour and minute texts against a reading of the time rules made here, independently of the
// parser: every text either gives the same number back or is refused for the right field.
//
// Input: a first byte 0xFF means the rest is UTF-16LE (so lone surrogates can occur), split at
// the first U+0000; otherwise the input is UTF-8, split at the first NUL byte.
#include "report/gathering_rules.h"
#include "report/report_error.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{

// The UTF-16 code units, so that lone surrogates and controls show as what they are.
QByteArray units(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0') + ' ';
    return out;
}

[[noreturn]] void fail(const char* what, const QString& hour, const QString& minute,
                       const QString& detail)
{
    std::fprintf(stderr, "PROPERTY FAILED: %s\n  hour:   %s\n  minute: %s\n  detail: %s\n", what,
                 units(hour).constData(), units(minute).constData(), detail.toUtf8().constData());
    std::abort();
}

QList<char32_t> code_points(const QString& text)
{
    QList<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            points.append(c.unicode());
        }
    }
    return points;
}

bool has_lone_surrogate(const QString& text)
{
    for (char32_t c : code_points(text)) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

enum class Verdict
{
    Number,
    Empty,
    NotWhole,
    TooLong,
};

struct Reading
{
    Verdict verdict = Verdict::Number;
    // A text that is not a number for two reasons may be refused for either.
    bool also_too_long = false;
    bool negative = false;
    QString digits; // no leading zeros, "0" for zero
};

bool is_digit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// Space, optional ASCII sign, digit groups joined by single underscores, space.
Reading read_number(const QString& text)
{
    const QList<char32_t> points = code_points(text);
    qsizetype begin = 0;
    qsizetype end = points.size();
    // The information separators U+001C..U+001F are not Unicode white space, so QChar agrees.
    while (begin < end && QChar::isSpace(points[begin]))
        ++begin;
    while (end > begin && QChar::isSpace(points[end - 1]))
        --end;
    Reading reading;
    if (begin == end) {
        reading.verdict = Verdict::Empty;
        return reading;
    }
    if (points[begin] == U'+' || points[begin] == U'-') {
        reading.negative = points[begin] == U'-';
        ++begin;
    }
    qsizetype digit_count = 0;
    bool whole = begin < end;
    for (qsizetype i = begin; i < end; ++i) {
        const char32_t c = points[i];
        if (is_digit(c)) {
            ++digit_count;
            const int value = QChar::digitValue(c);
            if (value < 0 || value > 9)
                whole = false;
            else if (value > 0 || !reading.digits.isEmpty())
                reading.digits.append(QChar(u'0' + value));
        } else if (c == U'_' && i > begin && i + 1 < end && is_digit(points[i - 1]) &&
                   is_digit(points[i + 1])) {
            continue;
        } else {
            whole = false;
        }
    }
    if (reading.digits.isEmpty())
        reading.digits = u"0"_s;
    const bool too_long = digit_count > TIME_NUMBER_MAX_DIGITS;
    if (!whole) {
        reading.verdict = Verdict::NotWhole;
        reading.also_too_long = too_long;
    } else if (too_long) {
        reading.verdict = Verdict::TooLong;
    }
    return reading;
}

QString written(const Reading& reading)
{
    if (reading.negative && reading.digits != u"0")
        return u'-' + reading.digits;
    return reading.digits.size() < 2 ? u'0' + reading.digits : reading.digits;
}

bool all_ascii_digits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// One side of "HH:MM" as the output format allows it; gives the number it stands for.
bool part_shape_ok(QStringView part, bool& negative, QString& digits)
{
    negative = part.startsWith(u'-');
    const QStringView body = negative ? part.sliced(1) : part;
    if (!all_ascii_digits(body))
        return false;
    if (negative) {
        // Minus zero is written "00", so a negative part is never zero nor zero-led.
        if (body.startsWith(u'0'))
            return false;
    } else if (body.size() < 2 || (body.size() > 2 && body.startsWith(u'0'))) {
        return false;
    }
    qsizetype first = 0;
    while (first + 1 < body.size() && body[first] == u'0')
        ++first;
    digits = body.sliced(first).toString();
    return true;
}

void check_part(QStringView part, const Reading& expected, const char* side, const QString& hour,
                const QString& minute)
{
    bool negative = false;
    QString digits;
    if (!part_shape_ok(part, negative, digits))
        fail(side, hour, minute, u"badly shaped part: "_s + part.toString());
    const bool expected_negative = expected.negative && expected.digits != u"0";
    if (negative != expected_negative || digits != expected.digits) {
        fail(side, hour, minute,
             u"part "_s + part.toString() + u" but the text reads "_s +
                 (expected_negative ? u"-"_s : QString()) + expected.digits);
    }
}

// The reason a refusal gives, as the user reads it.
QStringView reason_phrase(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Empty:
        return u"を入力してください。";
    case Verdict::NotWhole:
        return u"は数字で入力してください（";
    case Verdict::TooLong:
        return u"の桁数が多すぎます（";
    case Verdict::Number:
        break;
    }
    return {};
}

void check_refusal(const QString& message, const Reading& reading, QStringView label,
                   const QString& hour, const QString& minute)
{
    const QString field = u"発生時刻の「"_s + label + u"」"_s;
    if (!message.startsWith(field))
        fail("refusal names the wrong field", hour, minute, message);
    const QStringView reason = QStringView(message).sliced(field.size());
    const bool reason_ok =
        reason.startsWith(reason_phrase(reading.verdict)) ||
        (reading.also_too_long && reason.startsWith(reason_phrase(Verdict::TooLong)));
    if (!reason_ok)
        fail("refusal gives the wrong reason", hour, minute, message);
    // The quoted text is cut by code points, never inside a surrogate pair.
    if (!has_lone_surrogate(hour) && !has_lone_surrogate(minute) && has_lone_surrogate(message))
        fail("refusal cuts a character in half", hour, minute, message);
}

void split_input(const uint8_t* data, size_t size, QString& hour, QString& minute)
{
    if (size > 0 && data[0] == 0xFF) {
        const size_t units = (size - 1) / 2;
        QString text(qsizetype(units), Qt::Uninitialized);
        for (size_t i = 0; i < units; ++i)
            text[qsizetype(i)] = QChar(char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
        const qsizetype cut = text.indexOf(QChar(0));
        hour = cut < 0 ? text : text.first(cut);
        minute = cut < 0 ? QString() : text.sliced(cut + 1);
        return;
    }
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    hour = QString::fromUtf8(cut < 0 ? bytes : bytes.first(cut));
    minute = cut < 0 ? QString() : QString::fromUtf8(bytes.sliced(cut + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString hour;
    QString minute;
    split_input(data, size, hour, minute);

    const Reading hour_reading = read_number(hour);
    const Reading minute_reading = read_number(minute);
    const bool expect_number =
        hour_reading.verdict == Verdict::Number && minute_reading.verdict == Verdict::Number;

    QString result;
    try {
        result = compose_incident_time(hour, minute);
    } catch (const ReportError& error) {
        if (expect_number)
            fail("a whole number was refused", hour, minute, error.description());
        // The hour is looked at first, so its fault is the one reported.
        if (hour_reading.verdict != Verdict::Number)
            check_refusal(error.description(), hour_reading, u"時", hour, minute);
        else
            check_refusal(error.description(), minute_reading, u"分", hour, minute);
        return 0;
    }
    if (!expect_number)
        fail("a text that is not a whole number was accepted", hour, minute, result);

    const qsizetype colon = result.indexOf(u':');
    if (colon < 0 || result.indexOf(u':', colon + 1) >= 0)
        fail("result is not two parts", hour, minute, result);
    check_part(QStringView(result).first(colon), hour_reading, "hour part", hour, minute);
    check_part(QStringView(result).sliced(colon + 1), minute_reading, "minute part", hour, minute);
    if (result != written(hour_reading) + u':' + written(minute_reading))
        fail("result differs from the written numbers", hour, minute, result);
    return 0;
}
