// The fixed vocabulary of an accident report: its fields, their kinds and the accident categories.
#pragma once

#include <QStringView>

#include <array>

enum class FieldKind
{
    Date,
    Time,
    Category,
    MultiLine,
    SingleLine,
};

// What a field is: the key its value is stored under, the label the form shows, and the kind of
// input it gets.
struct Field
{
    QStringView key;
    QStringView label;
    FieldKind kind;
};

// One row per report field, in the one order that the form, gathering and the CSV columns share.
// The Word report places each of them by its key.
inline constexpr std::array<Field, 16> FIELDS{{
    {u"incident_date", u"発生日（YYYY-MM-DD）", FieldKind::Date},
    {u"incident_time", u"発生時刻（HH:MM）", FieldKind::Time},
    {u"resident_name", u"利用者氏名", FieldKind::SingleLine},
    {u"location", u"場所", FieldKind::SingleLine},
    {u"reporter", u"発見者／当事者", FieldKind::SingleLine},
    {u"category", u"事故種別（転倒・誤嚥・誤薬など）", FieldKind::Category},
    {u"severity", u"重症度（軽微・中等度・重度）", FieldKind::SingleLine},
    {u"timeline", u"発生状況（時系列で簡潔に）", FieldKind::MultiLine},
    {u"initial_action", u"初期対応", FieldKind::MultiLine},
    {u"family_contact", u"家族連絡（要・済）", FieldKind::SingleLine},
    {u"medical_contact", u"医療連携（要・済）", FieldKind::SingleLine},
    {u"cause_person", u"原因分析：本人要因", FieldKind::MultiLine},
    {u"cause_staff", u"原因分析：職員要因", FieldKind::MultiLine},
    {u"cause_environment", u"原因分析：環境要因", FieldKind::MultiLine},
    {u"cause_system", u"原因分析：制度・手順要因", FieldKind::MultiLine},
    {u"prevention_plan", u"再発防止策", FieldKind::MultiLine},
}};

inline constexpr std::array<QStringView, 17> CATEGORIES{
    u"転倒",       u"転落",         u"誤嚥",     u"誤薬",     u"服薬忘れ", u"異食",
    u"窒息",       u"外傷",         u"骨折",     u"熱傷",     u"感染",     u"徘徊",
    u"暴言・暴力", u"機器トラブル", u"食事関連", u"排泄関連", u"その他",
};

inline constexpr QStringView DATE_KEY = u"incident_date";
inline constexpr QStringView TIME_KEY = u"incident_time";
inline constexpr QStringView CATEGORY_KEY = u"category";
inline constexpr QStringView RESIDENT_KEY = u"resident_name";
// The time field is entered through two inputs of its own; nothing is registered under TIME_KEY.
inline constexpr QStringView HOUR_KEY = u"incident_time_hour";
inline constexpr QStringView MINUTE_KEY = u"incident_time_minute";

// The catalogue's row for the key, or null for a key that names no field.
inline const Field* find_field(QStringView key)
{
    for (const Field& field : FIELDS) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}
