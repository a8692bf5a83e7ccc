// The date rules under any input: a whole date read from any text is a real date that reads back
// the same; keys typed into the date, in any order with ends of runs and erasures between them,
// always leave a real date in range that is shown as it is held, and a refused one a date the run
// held whole; and a whole date of this century
// or the last typed from any part, with any separators, is that date.
//
// Input: the first byte picks the start (its low two bits the part; its top bit: the rest is a
// date to type whole); the rest is UTF-8.
#include "report/date_reading.h"
#include "report/date_typing.h"
#include "report/gathering_rules.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{

const QDate start(2026, 12, 17);
const QDate minimum(1752, 9, 14);
const QDate maximum(9999, 12, 31);

[[noreturn]] void fail(const char* what, const QString& input, const QString& detail)
{
    std::fprintf(stderr, "PROPERTY FAILED: %s\n  input:  %s\n  detail: %s\n", what,
                 input.toUtf8().constData(), detail.toUtf8().constData());
    std::abort();
}

void check_whole_reading(const QString& text)
{
    const DateReading reading = read_report_date(text);
    if (!reading.date) {
        if (reading.problem.isEmpty())
            fail("no date and no reason", text, {});
        return;
    }
    if (!reading.date->isValid() || !reading.problem.isEmpty())
        fail("a date that is not one", text, reading.problem);
    const QString written = format_report_date(*reading.date);
    if (read_report_date(written).date != reading.date)
        fail("the date does not read back", text, written);
}

void check_shown(const DateTyping& typing, const QString& input)
{
    const QDate date = typing.date();
    if (!date.isValid() || date < minimum || date > maximum)
        fail("the typed date is no date in range", input, date.toString(Qt::ISODate));
    const QString held = format_report_date(date);
    if (typing.pending().isEmpty() && typing.shown() != held)
        fail("shown is not what is held", input, typing.shown() + u" / "_s + held);
    if (typing.pending().size() >= (typing.part() == DatePart::Year ? 4 : 2))
        fail("a whole part left pending", input, typing.shown());
}

// Keys as they come: date characters typed, 'B' a Backspace, anything else ends the run. A refused
// key leaves a date the run held whole: the one it began from, or a whole date typed in it, over
// which the keys after began anew.
void check_typing(DatePart part, const QString& keys)
{
    DateTyping typing(start, part, minimum, maximum);
    QList<QDate> held{start};
    for (QChar c : with_ascii_digits(keys)) {
        if (c == u'B') {
            typing.erase();
        } else if (is_date_separator(c) || (c >= u'0' && c <= u'9')) {
            if (!typing.type(c) && (!held.contains(typing.date()) || !typing.pending().isEmpty()))
                fail("a refused key left a date the run never held", keys, typing.shown());
        } else {
            typing.finish();
            check_shown(typing, keys);
            typing = DateTyping(typing.date(), typing.part(), minimum, maximum);
            held = {typing.date()};
        }
        if (typing.pending().isEmpty() && typing.part() == DatePart::Day)
            held.append(typing.date());
        check_shown(typing, keys);
    }
    typing.finish();
    check_shown(typing, keys);
}

// A date from four bytes, typed whole with the separators the rest picks.
void check_whole_typed(DatePart part, const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return;
    const auto byte = [&bytes](int i) { return uint8_t(bytes[i]); };
    const int year = 1900 + byte(0) % 200;
    const int month = 1 + byte(1) % 12;
    const int day = 1 + byte(2) % QDate(year, month, 1).daysInMonth();
    static const QString separators[] = {u"-"_s, u"/"_s, u"."_s, u"ー"_s, QString()};
    const QString& sep = separators[byte(3) % 5];
    // Without separators, the month and the day take two digits each.
    const bool padded = sep.isEmpty() || byte(3) & 0x80;
    const auto part_text = [padded](int value) {
        return padded ? QString::number(value).rightJustified(2, u'0') : QString::number(value);
    };
    const QString keys = QString::number(year) + sep + part_text(month) + sep + part_text(day);
    DateTyping typing(start, part, minimum, maximum);
    for (QChar c : keys)
        typing.type(c);
    typing.finish();
    if (typing.date() != QDate(year, month, day))
        fail("a whole date typed is another", keys, typing.shown());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto part = DatePart(std::min(data[0] & 3, 2));
    const QByteArray rest =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 0x80) {
        check_whole_typed(part, rest);
        return 0;
    }
    const QString text = QString::fromUtf8(rest);
    check_whole_reading(text);
    check_typing(part, text);
    return 0;
}
