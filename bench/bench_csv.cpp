// One append to the CSV log costs the same on a 1 GiB log as on a small one: nothing is read or
// copied but the last byte.
#include "output/csv/csv_log.h"
#include "support/report_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace
{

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
    const ReportRecord record = fixture::typical_record();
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
    ->Repetitions(15)
    // The aggregates on the screen; every repetition in the output file, for an interval.
    ->DisplayAggregatesOnly(true);

BENCHMARK_MAIN();
