// The cost of one export, whole (composition, zip, save with its sync) and in memory, for a
// typical report and for answers long enough to show how the cost follows the text.
#include "output/docx/docx_writer.h"
#include "support/report_fixture.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace
{

const QDateTime EXPORTED_AT(QDate(2024, 5, 1), QTime(10, 0));

// The typical record with each of the seven answers grown to the given UTF-8 size: sentences
// picked in a varied order with changing times, one line break after each, as staff write them,
// so that deflate does not see one phrase repeated.
ReportRecord long_record(qint64 answer_bytes)
{
    const QStringList sentences{
        u"起床介助の後、車椅子へ移る際に膝から崩れた。"_s,
        u"声かけに応答あり、痛みの訴えはなかった。"_s,
        u"看護師が外傷の有無を確認し、居室で安静にした。"_s,
        u"床が濡れており、スリッパが脱げかけていた。"_s,
        u"夜勤者が巡回時に発見し、主任へ報告した。"_s,
        u"家族へ電話で経過を説明し、了承を得た。"_s,
    };
    QString text;
    qint64 bytes = 0;
    quint32 seed = 12345;
    for (int minute = 0; bytes < answer_bytes; ++minute) {
        seed = seed * 1103515245u + 12345u;
        const QString line = QString::number(minute / 60 % 24) + u':' +
                             QString::number(minute % 60).rightJustified(2, u'0') + u' ' +
                             sentences[qsizetype(seed >> 16) % sentences.size()] + u'\n';
        text += line;
        bytes += line.toUtf8().size();
    }
    ReportRecord record = fixture::typical_record();
    for (const Field& field : FIELDS) {
        if (field.kind == FieldKind::MultiLine)
            record.insert(field.key.toString(), text);
    }
    return record;
}

qint64 text_bytes(const ReportRecord& record)
{
    qint64 bytes = 0;
    for (const QString& value : record)
        bytes += value.toUtf8().size();
    return bytes;
}

QTemporaryDir bench_dir()
{
    // On the build's disk, not a memory file system, so the sync on save is a real one.
    QTemporaryDir dir(QString::fromUtf8(DOCX_BENCH_DIR) + u"/bench_docx-XXXXXX"_s);
    if (!dir.isValid())
        qFatal("cannot make a temporary folder");
    return dir;
}

void report(benchmark::State& state, const ReportRecord& record)
{
    const qint64 bytes = text_bytes(record);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(bytes);
    state.counters["text_bytes"] = double(bytes);
    state.counters["docx_bytes"] = double(report_docx_bytes(record, EXPORTED_AT).size());
}

void export_typical(benchmark::State& state)
{
    const QTemporaryDir dir = bench_dir();
    const QString path = dir.filePath(u"report.docx"_s);
    const ReportRecord record = fixture::typical_record();
    for (auto _ : state)
        write_report_docx(path, record, EXPORTED_AT);
    report(state, record);
}

void export_long_answers(benchmark::State& state)
{
    const QTemporaryDir dir = bench_dir();
    const QString path = dir.filePath(u"report.docx"_s);
    const ReportRecord record = long_record(state.range(0) * 1024);
    for (auto _ : state)
        write_report_docx(path, record, EXPORTED_AT);
    report(state, record);
}

// Without the disk: what composing and zipping cost, apart from the save and its sync.
void package_typical(benchmark::State& state)
{
    const ReportRecord record = fixture::typical_record();
    for (auto _ : state)
        benchmark::DoNotOptimize(report_docx_bytes(record, EXPORTED_AT));
    report(state, record);
}

// Without the disk: what the text itself costs, the part that must grow with it.
void package_long_answers(benchmark::State& state)
{
    const ReportRecord record = long_record(state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(report_docx_bytes(record, EXPORTED_AT));
    report(state, record);
}

} // namespace

BENCHMARK(export_typical)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(export_long_answers)
    ->ArgName("answer_kib")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(package_typical)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(package_long_answers)
    ->ArgName("answer_kib")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
