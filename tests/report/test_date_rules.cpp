// Whole dates as pasted or committed (Western and era forms, weekdays), and dates typed key by key.
#include "report/date_reading.h"
#include "report/date_typing.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DatePart)

class TestDateRules : public QObject
{
    Q_OBJECT

private slots:
    void whole_date_data();
    void whole_date();
    void problem_named_data();
    void problem_named();
    void typed_data();
    void typed();
    void erased_key_is_taken_back();
    void moved_day_is_told_data();
    void moved_day_is_told();
    void input_method_separators_data();
    void input_method_separators();
};

void TestDateRules::whole_date_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QDate none;
    QTest::addRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);
    QTest::addRow("no leap day") << u"2023-02-29"_s << none;
    QTest::addRow("no zeros") << u"2025-3-7"_s << QDate(2025, 3, 7);
    QTest::addRow("mixed separators") << u"2025/03．07"_s << QDate(2025, 3, 7);
    QTest::addRow("long vowel marks") << u"２０２５ー０３ー０７"_s << QDate(2025, 3, 7);
    QTest::addRow("two separators in a row") << u"2025--03-07"_s << none;
    QTest::addRow("three-digit month") << u"2025-003-07"_s << none;
    QTest::addRow("two-digit year") << u"25-03-07"_s << none;
    QTest::addRow("nine digits") << u"202503071"_s << none;
    QTest::addRow("eight digits, no such month") << u"20251307"_s << none;
    QTest::addRow("kanji with spaces") << u"\u3000 2025年 3月 7日 "_s << QDate(2025, 3, 7);
    QTest::addRow("kanji, full width") << u"２０２５年３月７日"_s << QDate(2025, 3, 7);
    QTest::addRow("kanji without the day mark") << u"2025年3月7"_s << none;
    QTest::addRow("Arabic-Indic digits")
        << u"\u0662\u0660\u0662\u0665-\u0663-\u0667"_s << QDate(2025, 3, 7);
    QTest::addRow("a time after it") << u"2025-03-07 14:30"_s << none;
    QTest::addRow("line break inside") << u"2025-03\n-07"_s << none;
    // Eras: each day belongs to one era only.
    QTest::addRow("Reiwa") << u"令和7年3月7日"_s << QDate(2025, 3, 7);
    QTest::addRow("Reiwa's first year") << u"令和元年5月1日"_s << QDate(2019, 5, 1);
    QTest::addRow("Reiwa 1 before its first day") << u"令和1年4月30日"_s << none;
    QTest::addRow("Heisei's last day") << u"平成31年4月30日"_s << QDate(2019, 4, 30);
    QTest::addRow("Heisei after its last day") << u"平成31年5月1日"_s << none;
    QTest::addRow("Heisei 32") << u"平成32年1月1日"_s << none;
    QTest::addRow("Showa's last day") << u"昭和64年1月7日"_s << QDate(1989, 1, 7);
    QTest::addRow("Heisei's first day") << u"平成元年1月8日"_s << QDate(1989, 1, 8);
    QTest::addRow("initial with dots") << u"R7.3.7"_s << QDate(2025, 3, 7);
    QTest::addRow("initial, two digits, slashes") << u"R07/03/07"_s << QDate(2025, 3, 7);
    QTest::addRow("initial H") << u"H31.4.30"_s << QDate(2019, 4, 30);
    QTest::addRow("full-width initial") << u"Ｒ７．３．７"_s << QDate(2025, 3, 7);
    QTest::addRow("era sign of one character") << u"㋿7年3月7日"_s << QDate(2025, 3, 7);
    QTest::addRow("unknown initial") << u"T7.3.7"_s << none;
    // A weekday in brackets, which must be the date's.
    QTest::addRow("weekday, full-width brackets") << u"2025年3月7日（金）"_s << QDate(2025, 3, 7);
    QTest::addRow("weekday, ASCII brackets") << u"2025/3/7(金)"_s << QDate(2025, 3, 7);
    QTest::addRow("weekday in full") << u"令和7年3月7日（金曜日）"_s << QDate(2025, 3, 7);
    QTest::addRow("wrong weekday") << u"2025年3月7日（土）"_s << none;
    QTest::addRow("no weekday in the brackets") << u"2025/3/7(祝)"_s << none;
}

void TestDateRules::whole_date()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const DateReading read = read_report_date(text);
    QCOMPARE(read.date.value_or(QDate()), date);
    QCOMPARE(read.problem.isEmpty(), date.isValid());
}

// The sentence a refused text gets names what is wrong with it.
void TestDateRules::problem_named_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::addRow("no such day") << u"2025-02-30"_s << u"2025年2月30日という日はありません。"_s;
    QTest::addRow("outside its era")
        << u"平成32年1月1日"_s << u"平成32年1月1日という日はありません。"_s;
    QTest::addRow("wrong weekday") << u"2025年3月7日（土）"_s << u"2025年3月7日は金曜日です。"_s;
    QTest::addRow("no date") << u"あした"_s << u"「あした」は日付として読めません。"_s;
}

void TestDateRules::problem_named()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QCOMPARE(read_report_date(text).problem, problem);
}

void TestDateRules::typed_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<DatePart>("part");
    QTest::addColumn<QString>("keys");
    // The run ends after the keys, as when the focus leaves.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("refused");

    const QDate today(2026, 12, 17);
    const QDate whole(2025, 3, 7);
    const auto Y = DatePart::Year, M = DatePart::Month, D = DatePart::Day;
    QTest::addRow("whole date from the year") << today << Y << u"2025-03-07"_s << whole << false;
    QTest::addRow("eight digits") << today << Y << u"20250307"_s << whole << false;
    QTest::addRow("no zeros, slashes") << today << Y << u"2025/3/7"_s << whole << false;
    QTest::addRow("long vowel marks") << today << Y << u"2025ー03ー07"_s << whole << false;
    QTest::addRow("whole date from the month") << today << M << u"2025-03-07"_s << whole << false;
    QTest::addRow("whole date from the day") << today << D << u"2025-03-07"_s << whole << false;
    QTest::addRow("eight digits from the day") << today << D << u"20250307"_s << whole << false;
    QTest::addRow("2000s from the month")
        << today << M << u"2000-01-01"_s << QDate(2000, 1, 1) << false;
    QTest::addRow("1900s from the month")
        << today << M << u"1999/5/1"_s << QDate(1999, 5, 1) << false;
    QTest::addRow("1900s from the day")
        << today << D << u"19990501"_s << QDate(1999, 5, 1) << false;
    QTest::addRow("the month alone") << today << M << u"11"_s << QDate(2026, 11, 17) << false;
    QTest::addRow("month and day") << today << M << u"1220"_s << QDate(2026, 12, 20) << false;
    QTest::addRow("a separator moves on") << today << M << u"-5"_s << QDate(2026, 12, 5) << false;
    QTest::addRow("one-digit month kept at the end")
        << today << M << u"1"_s << QDate(2026, 1, 17) << false;
    QTest::addRow("one-digit day kept at the end")
        << QDate(2025, 2, 17) << D << u"3"_s << QDate(2025, 2, 3) << false;
    QTest::addRow("leap day") << today << Y << u"2024-02-29"_s << QDate(2024, 2, 29) << false;
    // After a separator, a whole date is still read from the year.
    QTest::addRow("a separator, then eight digits")
        << today << Y << u"-20240815"_s << QDate(2024, 8, 15) << false;
    QTest::addRow("two separators, then eight digits")
        << today << Y << u"--20240815"_s << QDate(2024, 8, 15) << false;
    QTest::addRow("a separator in the day, then a whole date")
        << today << D << u"-2024-08-15"_s << QDate(2024, 8, 15) << false;
    // Once the day is whole, the next digit types over it anew, as over any selection.
    QTest::addRow("a whole date, then a day")
        << today << Y << u"2025-03-0708"_s << QDate(2025, 3, 8) << false;
    QTest::addRow("a whole date, then another")
        << today << Y << u"2025-03-0720240815"_s << QDate(2024, 8, 15) << false;
    QTest::addRow("eight digits from the day, then a day")
        << today << D << u"2025030708"_s << QDate(2025, 3, 8) << false;
    QTest::addRow("past the day") << today << Y << u"2025-03-071"_s << QDate(2025, 3, 1) << false;
    QTest::addRow("a day of 5, then another")
        << today << D << u"52"_s << QDate(2026, 12, 2) << false;
    // A month without the day before: the day is its last, until typed.
    QTest::addRow("shorter month")
        << QDate(2025, 1, 31) << M << u"2"_s << QDate(2025, 2, 28) << false;
    QTest::addRow("the day kept through a shorter month")
        << QDate(2024, 2, 29) << Y << u"2023-03"_s << QDate(2023, 3, 29) << false;
    // Refused: nothing of the run is taken, and later keys are refused too.
    QTest::addRow("30 February") << QDate(2027, 1, 3) << Y << u"2025-02-30"_s << QDate(2027, 1, 3)
                                 << true;
    QTest::addRow("month 13, eight digits")
        << QDate(2000, 1, 1) << Y << u"20251301"_s << QDate(2000, 1, 1) << true;
    QTest::addRow("31 April") << today << Y << u"2025-04-31"_s << today << true;
    QTest::addRow("month 13") << today << Y << u"2025-13-01"_s << today << true;
    QTest::addRow("month 00") << today << Y << u"2025-00-10"_s << today << true;
    QTest::addRow("31 April from the month") << today << M << u"431"_s << today << true;
    QTest::addRow("a month and day 32, never a year") << today << M << u"1232"_s << today << true;
    QTest::addRow("day 00") << today << D << u"00"_s << today << true;
    QTest::addRow("month 0 at the end") << today << M << u"0"_s << today << true;
    QTest::addRow("year 0000") << today << Y << u"0000"_s << today << true;
    QTest::addRow("a year too short") << today << Y << u"0"_s << today << true;
    QTest::addRow("a year too short, then more") << today << Y << u"25-3-7"_s << today << true;
    QTest::addRow("a letter") << today << Y << u"2025-0a"_s << today << true;
    QTest::addRow("a letter first") << today << D << u"x"_s << today << true;
    QTest::addRow("a space") << today << Y << u"2025 03 07"_s << today << true;
    QTest::addRow("a separator, then no such day") << today << Y << u"-20250230"_s << today << true;
    QTest::addRow("refused after a whole date: back to that date")
        << today << Y << u"2025-03-0735"_s << whole << true;
}

void TestDateRules::typed()
{
    QFETCH(QDate, start);
    QFETCH(DatePart, part);
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    QFETCH(bool, refused);

    DateTyping typing(start, part, QDate(1752, 9, 14), QDate(9999, 12, 31));
    bool taken = true;
    for (QChar key : keys)
        taken = typing.type(key) && taken;
    taken = typing.finish() && taken;
    QCOMPARE(typing.date(), date);
    QCOMPARE(!taken, refused);
    QCOMPARE(typing.problem().isEmpty(), !refused);
    // What it shows is the date it holds: no half-typed part is left.
    QCOMPARE(typing.shown(), date.toString(u"yyyy-MM-dd"_s));
}

void TestDateRules::erased_key_is_taken_back()
{
    DateTyping typing(QDate(2026, 12, 17), DatePart::Year, QDate(1752, 9, 14), QDate(9999, 12, 31));
    for (QChar key : u"2025-1"_s)
        QVERIFY(typing.type(key));
    QCOMPARE(typing.shown(), u"2025-1-17"_s);
    QCOMPARE(typing.cursor_position(), 6);
    typing.erase();
    QCOMPARE(typing.shown(), u"2025-12-17"_s);
    QCOMPARE(typing.part(), DatePart::Month);
    QVERIFY(typing.type(u'3'));
    QCOMPARE(typing.date(), QDate(2025, 3, 17));
}

void TestDateRules::moved_day_is_told_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<DatePart>("part");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("notice");
    const auto Y = DatePart::Year, M = DatePart::Month;
    QTest::addRow("a shorter month")
        << QDate(2024, 1, 31) << M << u"2"_s << u"2024年2月に31日はないため、29日にしました。"_s;
    QTest::addRow("a year without 29 February")
        << QDate(2024, 2, 29) << Y << u"2025"_s << u"2025年2月に29日はないため、28日にしました。"_s;
    QTest::addRow("the day typed after") << QDate(2024, 1, 31) << M << u"2-15"_s << QString();
    QTest::addRow("a month with the day") << QDate(2024, 1, 31) << M << u"3"_s << QString();
    QTest::addRow("refused") << QDate(2024, 1, 31) << M << u"2-30"_s << QString();
}

// Told once the run has ended, when the day it leaves is not the one the date had.
void TestDateRules::moved_day_is_told()
{
    QFETCH(QDate, start);
    QFETCH(DatePart, part);
    QFETCH(QString, keys);
    QFETCH(QString, notice);
    DateTyping typing(start, part, QDate(1752, 9, 14), QDate(9999, 12, 31));
    for (QChar key : keys)
        typing.type(key);
    QCOMPARE(typing.notice(), QString());
    typing.finish();
    QCOMPARE(typing.notice(), notice);
}

// What the -, / and . keys give with a Japanese input method on, in either width, stands between
// the parts as the ASCII keys do, pasted whole or typed from any part.
void TestDateRules::input_method_separators_data()
{
    QTest::addColumn<QString>("separator");
    const struct
    {
        const char* name;
        QStringView separator;
    } forms[] = {
        {"long vowel mark", u"ー"},
        {"full-width hyphen-minus", u"－"},
        {"minus sign", u"−"},
        {"hyphen", u"‐"},
        {"non-breaking hyphen", u"‑"},
        {"en dash", u"–"},
        {"middle dot", u"・"},
        {"half-width middle dot", u"･"},
        {"full-width slash", u"／"},
        {"full-width full stop", u"．"},
        {"ideographic full stop", u"。"},
        {"half-width ideographic full stop", u"｡"},
    };
    for (const auto& form : forms)
        QTest::addRow("%s", form.name) << form.separator.toString();
}

void TestDateRules::input_method_separators()
{
    QFETCH(QString, separator);
    const QDate whole(2025, 3, 7);
    const QStringList written_forms = {u"2025"_s + separator + u"03"_s + separator + u"07"_s,
                                       u"２０２５"_s + separator + u"３"_s + separator + u"７"_s,
                                       u"R7"_s + separator + u"3"_s + separator + u"7"_s};
    for (const QString& written : written_forms) {
        QCOMPARE(read_report_date(written).date, std::optional(whole));
    }
    const QString keys = u"2025"_s + separator + u"3"_s + separator + u"7"_s;
    for (DatePart part : {DatePart::Year, DatePart::Month, DatePart::Day}) {
        DateTyping typing(QDate(2026, 12, 17), part, QDate(1752, 9, 14), QDate(9999, 12, 31));
        for (QChar key : keys)
            QVERIFY(typing.type(key));
        QVERIFY(typing.finish());
        QCOMPARE(typing.date(), whole);
    }
    // Between two parts it stands alone, as the ASCII ones do.
    QVERIFY(!read_report_date(QString(u"2025"_s + separator + separator + u"03-07"_s)).date);
}

QTEST_APPLESS_MAIN(TestDateRules)
#include "test_date_rules.moc"
