// Composes the report's paragraphs from the record's values.
#include "output/report_blocks.h"

using namespace Qt::StringLiterals;

namespace
{

// Begins the second item on a summary line.
constexpr QStringView SEPARATOR = u"\u3000";
constexpr QStringView NOT_ENTERED = u"（未入力）";

// Builds a QString from the key for the lookup, since the keys are passed here as views.
QString value(const ReportRecord& record, QStringView key)
{
    return record.value(key.toString());
}

// Only the free-text answers get a placeholder: an empty summary value is shown as empty.
QString answer(const ReportRecord& record, QStringView key)
{
    const QString text = value(record, key);
    // Only a text of no characters at all gets the placeholder; one of spaces alone is not empty
    // and stays as it is.
    return text.isEmpty() ? NOT_ENTERED.toString() : text;
}

// Taken by value so that a line just joined together is moved into its block, not copied.
ReportBlock plain(QString text)
{
    return {BlockStyle::Plain, std::move(text)};
}

} // namespace

// The export time is passed in and no clock is read here, so the same record and time give equal
// blocks. An empty value never drops a block.
QList<ReportBlock> report_blocks(const ReportRecord& record, const QDateTime& exported_at)
{
    // With nothing entered, a location through `v` leaves its line ending at 場所：, while a staff
    // cause through `a` gives 職員要因：（未入力）.
    const auto v = [&record](QStringView key) { return value(record, key); };
    const auto a = [&record](QStringView key) { return answer(record, key); };
    // The keys are spelled out again here, so one renamed in FIELDS must be renamed here too. An
    // answer of several lines stays one block.
    return {
        {BlockStyle::Heading1, u"事故報告書"_s},
        plain(u"発生日："_s + v(u"incident_date") + SEPARATOR + u"時刻："_s + v(u"incident_time")),
        plain(u"利用者："_s + v(u"resident_name") + SEPARATOR + u"場所："_s + v(u"location")),
        plain(u"発見者／当事者："_s + v(u"reporter")),
        plain(u"事故種別："_s + v(u"category") + SEPARATOR + u"重症度："_s + v(u"severity")),
        plain(u"家族連絡："_s + v(u"family_contact") + SEPARATOR + u"医療連携："_s +
              v(u"medical_contact")),
        {BlockStyle::Heading2, u"発生状況（時系列）"_s},
        plain(a(u"timeline")),
        {BlockStyle::Heading2, u"初期対応"_s},
        plain(a(u"initial_action")),
        {BlockStyle::Heading2, u"原因分析"_s},
        plain(u"本人要因："_s + a(u"cause_person")),
        plain(u"職員要因："_s + a(u"cause_staff")),
        plain(u"環境要因："_s + a(u"cause_environment")),
        plain(u"制度・手順要因："_s + a(u"cause_system")),
        {BlockStyle::Heading2, u"再発防止策"_s},
        plain(a(u"prevention_plan")),
        plain(QString()),
        plain(u"責任者確認："_s + QString(18, QChar(0xFF3F))),
        plain(u"作成日時："_s + exported_at.toString(u"yyyy-MM-dd HH:mm"_s)),
    };
}
