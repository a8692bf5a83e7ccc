#include "output/output_formats.h"

#include "output/csv/csv_log.h"
#include "output/docx/docx_report.h"

namespace
{

constexpr OutputFormat FORMATS[] = {
    // The log is appended to, never replaced, so there is nothing to confirm.
    {u"CSVに保存", u"csv", u"CSV (*.csv)", u"accident_", false, u"保存", u"CSVに保存しました。",
     u"保存に失敗しました: ", &append_report_csv},
    {u"Word報告書出力", u"docx", u"Word (*.docx)", u"事故報告_", true, u"出力完了",
     u"Word報告書を出力しました。", u"Word出力に失敗しました: ", &write_report_docx},
};

} // namespace

const std::span<const OutputFormat> OUTPUT_FORMATS{FORMATS};
