// Gathering a form whose seven multi-line answers hold 100 KiB each.
#include "ui/app_setup.h"
#include "ui/report_app.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

static void gather_large_answers(benchmark::State& state)
{
    ReportApp window;
    const QString line = u"昼食後、席を立とうとしてふらつき、床に尻もちをついた。\n"_s;
    QString answer;
    while (answer.toUtf8().size() < 100 * 1024)
        answer += line;
    for (const FormInput& input : window.inputs()) {
        if (input.kind == FieldKind::MultiLine)
            static_cast<QPlainTextEdit*>(input.widget)->setPlainText(answer);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(window.gather_data());
}
BENCHMARK(gather_large_answers)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    prepare_application(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
