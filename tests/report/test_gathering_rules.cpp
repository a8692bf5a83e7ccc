// The gathering rules: what trimming removes, and how typed hour and minute texts become a time.
#include "report/gathering_rules.h"
#include "report/report_error.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGatheringRules : public QObject
{
    Q_OBJECT

private slots:
    void trimming_data();
    void trimming();
    void incident_time_data();
    void incident_time();
};

void TestGatheringRules::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    // Each white space code point, then neighbours that are not white space and must stay.
    const std::u32string spaces = U"\t\n\v\f\r\x1C\x1D\x1E\x1F \x85\xA0\x1680\x2000\x2001\x2002"
                                  U"\x2003\x2004\x2005\x2006\x2007\x2008\x2009\x200A\x2028\x2029"
                                  U"\x202F\x205F\x3000";
    const QString all_spaces = QString::fromUcs4(spaces.data(), qsizetype(spaces.size()));
    const QString look_alikes = u"\u0000\u0008\u000E\u001B\u180E\u200B\u200C\u2060\uFEFF"_s;

    QTest::addRow("ideographic space before, empty lines after")
        << u"\u3000事故\n\n"_s << u"事故"_s;
    QTest::addRow("inner line breaks kept") << u" 転倒し\n\r\n骨折 "_s << u"転倒し\n\r\n骨折"_s;
    QTest::addRow("information separators at the ends") << u"\u001C事故\u001F"_s << u"事故"_s;
    QTest::addRow("zero-width space is not white space")
        << u"\u200B事故\u200B"_s << u"\u200B事故\u200B"_s;
    QTest::addRow("only spaces and empty lines") << u" \n\u3000\r\n\t "_s << QString();
    QTest::addRow("every white space at both ends") << all_spaces + u"x"_s + all_spaces << u"x"_s;
    QTest::addRow("look-alikes at both ends stay")
        << look_alikes + u"x"_s + look_alikes << look_alikes + u"x"_s + look_alikes;
    QTest::addRow("astral character at the ends stays")
        << u"\U0001F600 x \U0001F600"_s << u"\U0001F600 x \U0001F600"_s;
}

void TestGatheringRules::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trim_report_text(text), trimmed);
}

void TestGatheringRules::incident_time_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("time");        // empty when the texts must be refused
    QTest::addColumn<QString>("named_field"); // the field the refusal must name
    QTest::addColumn<QString>("mention");     // further text the refusal must hold

    QTest::addRow("plain hour and minute")
        << u"9"_s << u"5"_s << u"09:05"_s << QString() << QString();

    // Each text is tried as the hour and as the minute, so neither side can go its own way.
    const auto reads = [](const char* name, const QString& text, const QString& part) {
        QTest::addRow("hour %s", name)
            << text << u"0"_s << part + u":00"_s << QString() << QString();
        QTest::addRow("minute %s", name)
            << u"0"_s << text << u"00:"_s + part << QString() << QString();
    };
    const auto refused = [](const char* name, const QString& text, bool quoted = true) {
        const QString mention = quoted ? u'"' + text + u'"' : QString();
        QTest::addRow("hour %s", name) << text << u"30"_s << QString() << u"「時」"_s << mention;
        QTest::addRow("minute %s", name) << u"12"_s << text << QString() << u"「分」"_s << mention;
    };

    reads("padded by spaces", u" 7 "_s, u"07"_s);
    reads("padded by ideographic spaces and line breaks", u"\u30007\u3000\n"_s, u"07"_s);
    reads("full-width digits", u"０８"_s, u"08"_s);
    reads("full-width nine", u"０９"_s, u"09"_s);
    reads("plus sign", u"+7"_s, u"07"_s);
    reads("minus zero", u"-0"_s, u"00"_s);
    reads("minus zeros", u"-000"_s, u"00"_s);
    reads("zero", u"0"_s, u"00"_s);
    reads("leading zeros", u"007"_s, u"07"_s);
    reads("leading zero, two digits after", u"024"_s, u"24"_s);
    reads("out of range kept", u"75"_s, u"75"_s);
    reads("negative one digit", u"-5"_s, u"-5"_s);
    reads("negative two digits", u"-12"_s, u"-12"_s);
    reads("negative with leading zeros", u"-007"_s, u"-7"_s);
    reads("three digits", u"123"_s, u"123"_s);
    reads("underscore between digits", u"1_0"_s, u"10"_s);
    reads("underscores between each digit", u"1_2_3"_s, u"123"_s);
    reads("mathematical bold digits", u"\U0001D7CF\U0001D7D0"_s, u"12"_s);
    reads("Osmanya digit", u"\U000104A7"_s, u"07"_s);
    reads("Arabic-Indic and ASCII mixed", u"\u06612"_s, u"12"_s);
    reads("Devanagari, full-width and astral mixed", u"\u0967０\U0001D7CE"_s, u"100"_s);
    reads("past 64 bits", u"1234567890123456789012345"_s, u"1234567890123456789012345"_s);
    reads("past 64 bits, negative", u"-98765432109876543210987654321"_s,
          u"-98765432109876543210987654321"_s);
    reads("at the digit cap", QString(TIME_NUMBER_MAX_DIGITS - 1, u'0') + u'7', u"07"_s);
    reads("at the digit cap, underscores not counted",
          QString(TIME_NUMBER_MAX_DIGITS - 1, u'9').replace(u"9"_s, u"9_"_s) + u'9',
          QString(TIME_NUMBER_MAX_DIGITS, u'9'));

    refused("empty", QString(), false);
    refused("spaces only", u"  \u3000 "_s, false);
    refused("letters", u"seven"_s);
    refused("kanji numeral", u"七"_s);
    refused("decimal fraction", u"7.5"_s);
    refused("whole decimal fraction", u"7.0"_s);
    refused("full-width minus", u"－7"_s);
    refused("full-width plus", u"＋7"_s);
    refused("minus sign character", u"\u22127"_s);
    refused("information separator before", u"\u001C7"_s);
    refused("information separator after", u"7\u001F"_s);
    refused("zero-width space after", u"7\u200B"_s);
    refused("lone surrogate", u"7"_s + QChar(0xD835));
    refused("underscore first", u"_1"_s);
    refused("underscore last", u"1_"_s);
    refused("two underscores", u"1__0"_s);
    refused("underscore after sign", u"+_1"_s);
    refused("space after sign", u"+ 7"_s);
    refused("sign alone", u"-"_s);
    refused("two signs", u"+-7"_s);
    refused("hex prefix", u"0x10"_s);
    refused("exponent", u"1e2"_s);
    refused("two numbers", u"7 7"_s);
    refused("one past the digit cap", QString(TIME_NUMBER_MAX_DIGITS, u'0') + u'7', false);
}

void TestGatheringRules::incident_time()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, time);
    QFETCH(QString, named_field);
    QFETCH(QString, mention);

    if (!time.isEmpty()) {
        QCOMPARE(compose_incident_time(hour, minute), time);
        return;
    }
    try {
        const QString composed = compose_incident_time(hour, minute);
        QFAIL(qPrintable(u"accepted as "_s + composed));
    } catch (const ReportError& error) {
        QVERIFY2(error.description().contains(named_field), qPrintable(error.description()));
        QVERIFY2(error.description().contains(mention), qPrintable(error.description()));
        // A sentence, as every reason beside an input is.
        QVERIFY2(error.description().endsWith(u'。'), qPrintable(error.description()));
    }
}

QTEST_APPLESS_MAIN(TestGatheringRules)
#include "test_gathering_rules.moc"
