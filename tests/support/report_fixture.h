// Reports that tests, fuzzers and benchmarks share, and the Word report's paragraphs as a reader
// expects them: written out here once, independently of the code that composes them. Header-only
// and QtCore-only, so that builds without the test libraries use it too.
#pragma once

#include "report/field_catalogue.h"
#include "report/report_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace fixture
{

using namespace Qt::StringLiterals;

// A report as staff write one: every field filled, two of the answers over several lines.
inline ReportRecord typical_record()
{
    return {
        {u"incident_date"_s, u"2024-05-01"_s},
        {u"incident_time"_s, u"09:05"_s},
        {u"resident_name"_s, u"山田 花子"_s},
        {u"location"_s, u"2階 居室"_s},
        {u"reporter"_s, u"佐藤"_s},
        {u"category"_s, u"転倒"_s},
        {u"severity"_s, u"軽微"_s},
        {u"timeline"_s,
         u"9:00 起床介助の後、車椅子へ移る際に膝から崩れた。\n9:05 発見、声かけに応答あり。"_s},
        {u"initial_action"_s, u"看護師が外傷の有無を確認し、居室で安静にした。"_s},
        {u"family_contact"_s, u"済"_s},
        {u"medical_contact"_s, u"要"_s},
        {u"cause_person"_s, u"起床直後でふらつきがあった。"_s},
        {u"cause_staff"_s, u"移乗を一人で介助した。"_s},
        {u"cause_environment"_s, u"床が濡れていた, 照明が暗かった"_s},
        {u"cause_system"_s, u"起床時の移乗手順が決まっていない。"_s},
        {u"prevention_plan"_s, u"起床直後の移乗は二人で行い、床の点検を朝の申し送りに加える。"_s},
    };
}

// The time the typical report is stamped with when exported.
inline const QDateTime TYPICAL_EXPORT_TIME(QDate(2024, 5, 1), QTime(9, 42));

// Every field of the catalogue holding a value of its own, which no other field's contains, so
// that each can be looked for where it belongs.
inline ReportRecord distinct_record()
{
    ReportRecord record;
    for (const Field& field : FIELDS)
        record.insert(field.key.toString(), u"〔"_s + field.key.toString() + u"〕"_s);
    return record;
}

// One paragraph of the Word report as read back: its style id (empty for the default) and text.
struct Paragraph
{
    QString style;
    QString text;

    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

// The twenty paragraphs of the record's report, as the paper form lays them out: the summary
// values shown as they are, the answers as "（未入力）" when empty.
inline QList<Paragraph> expected_report(const ReportRecord& r, const QDateTime& exported_at)
{
    const auto v = [&r](const char16_t* key) { return r.value(QString::fromUtf16(key)); };
    const auto a = [&v](const char16_t* key) {
        const QString text = v(key);
        return text.isEmpty() ? u"（未入力）"_s : text;
    };
    const auto plain = [](const QString& text) { return Paragraph{QString(), text}; };
    const auto h2 = [](const QString& text) { return Paragraph{u"Heading2"_s, text}; };
    return {
        {u"Heading1"_s, u"事故報告書"_s},
        plain(u"発生日："_s + v(u"incident_date") + u"　時刻："_s + v(u"incident_time")),
        plain(u"利用者："_s + v(u"resident_name") + u"　場所："_s + v(u"location")),
        plain(u"発見者／当事者："_s + v(u"reporter")),
        plain(u"事故種別："_s + v(u"category") + u"　重症度："_s + v(u"severity")),
        plain(u"家族連絡："_s + v(u"family_contact") + u"　医療連携："_s + v(u"medical_contact")),
        h2(u"発生状況（時系列）"_s),
        plain(a(u"timeline")),
        h2(u"初期対応"_s),
        plain(a(u"initial_action")),
        h2(u"原因分析"_s),
        plain(u"本人要因："_s + a(u"cause_person")),
        plain(u"職員要因："_s + a(u"cause_staff")),
        plain(u"環境要因："_s + a(u"cause_environment")),
        plain(u"制度・手順要因："_s + a(u"cause_system")),
        h2(u"再発防止策"_s),
        plain(a(u"prevention_plan")),
        plain(QString()),
        plain(u"責任者確認："_s + QString(18, QChar(0xFF3F))),
        plain(u"作成日時："_s + exported_at.toString(u"yyyy-MM-dd HH:mm"_s)),
    };
}

} // namespace fixture
