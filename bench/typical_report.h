// A typical report, shared by the benchmarks so that they measure the same record.
#pragma once

#include "report/field_catalogue.h"
#include "report/report_record.h"

#include <QStringList>

inline ReportRecord typical_record()
{
    using namespace Qt::StringLiterals;
    const QStringList values{
        u"2024-05-01"_s,
        u"09:05"_s,
        u"山田 花子"_s,
        u"2階 居室"_s,
        u"佐藤"_s,
        u"転倒"_s,
        u"軽微"_s,
        u"9:00 起床介助の後、車椅子へ移る際に膝から崩れた。\n9:05 発見、声かけに応答あり。"_s,
        u"看護師が外傷の有無を確認し、居室で安静にした。"_s,
        u"済"_s,
        u"要"_s,
        u"起床直後でふらつきがあった。"_s,
        u"移乗を一人で介助した。"_s,
        u"床が濡れていた, 照明が暗かった"_s,
        u"起床時の移乗手順が決まっていない。"_s,
        u"起床直後の移乗は二人で行い、床の点検を朝の申し送りに加える。"_s,
    };
    ReportRecord record;
    for (std::size_t i = 0; i < FIELDS.size(); ++i)
        record.insert(FIELDS[i].key.toString(), values[qsizetype(i)]);
    return record;
}
