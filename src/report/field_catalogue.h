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

struct Field
{
    QStringView key;
    QStringView label;
};

// One row per report field, in the one order that the form, gathering and the CSV columns share.
inline constexpr std::array<Field, 16> FIELDS{{
    {u"incident_date", u"発生日（YYYY-MM-DD）"},
    {u"incident_time", u"発生時刻（HH:MM）"},
    {u"resident_name", u"利用者氏名"},
    {u"location", u"場所"},
    {u"reporter", u"発見者／当事者"},
    {u"category", u"事故種別（転倒・誤嚥・誤薬など）"},
    {u"severity", u"重症度（軽微・中等度・重度）"},
    {u"timeline", u"発生状況（時系列で簡潔に）"},
    {u"initial_action", u"初期対応"},
    {u"family_contact", u"家族連絡（要・済）"},
    {u"medical_contact", u"医療連携（要・済）"},
    {u"cause_person", u"原因分析：本人要因"},
    {u"cause_staff", u"原因分析：職員要因"},
    {u"cause_environment", u"原因分析：環境要因"},
    {u"cause_system", u"原因分析：制度・手順要因"},
    {u"prevention_plan", u"再発防止策"},
}};

inline constexpr std::array<QStringView, 17> CATEGORIES{
    u"転倒",       u"転落",         u"誤嚥",     u"誤薬",     u"服薬忘れ", u"異食",
    u"窒息",       u"外傷",         u"骨折",     u"熱傷",     u"感染",     u"徘徊",
    u"暴言・暴力", u"機器トラブル", u"食事関連", u"排泄関連", u"その他",
};

inline constexpr std::array<QStringView, 7> MULTILINE_FIELDS{
    u"timeline",          u"initial_action", u"cause_person",    u"cause_staff",
    u"cause_environment", u"cause_system",   u"prevention_plan",
};

inline constexpr QStringView DATE_KEY = u"incident_date";
inline constexpr QStringView TIME_KEY = u"incident_time";
inline constexpr QStringView CATEGORY_KEY = u"category";
// The time field is entered through two inputs of its own; nothing is registered under TIME_KEY.
inline constexpr QStringView HOUR_KEY = u"incident_time_hour";
inline constexpr QStringView MINUTE_KEY = u"incident_time_minute";

// The kind of input a field gets, a pure function of its key.
FieldKind field_kind(QStringView key);

// The kind of an input key: that of its field, and Time for the two time inputs.
FieldKind input_kind(QStringView input_key);
