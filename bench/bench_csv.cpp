// One append to the CSV log costs the same on a 1 GiB log as on a small one: nothing is read or
// copied but the last byte.
#include "output/csv_log.h"
#include "report/field_catalogue.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace
{

ReportRecord typical_record()
{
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

// A log of the given size that ends with a line end; past the header it is a hole, so making a
// large one costs no disk.
void make_log(const QString& path, qint64 size)
{
    append_report_csv(path, ReportRecord{});
    QFile log(path);
    if (size > log.size() && !log.resize(size - 2))
        qFatal("cannot make the log: %s", qPrintable(log.errorString()));
    if (size > 0 && (!log.open(QIODevice::Append) || log.write("\r\n") != 2))
        qFatal("cannot make the log: %s", qPrintable(log.errorString()));
}

void append_to_log(benchmark::State& state)
{
    // On the build's disk, not a memory file system, so the sync is a real one.
    QTemporaryDir dir(QString::fromUtf8(CSV_BENCH_DIR) + u"/bench_csv-XXXXXX"_s);
    if (!dir.isValid())
        qFatal("cannot make a temporary folder");
    const QString path = dir.filePath(u"log.csv"_s);
    make_log(path, state.range(0));
    const ReportRecord record = typical_record();
    for (auto _ : state)
        append_report_csv(path, record);
}

} // namespace

BENCHMARK(append_to_log)
    ->ArgName("log_bytes")
    ->Arg(0)
    ->Arg(qint64(1) << 30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
