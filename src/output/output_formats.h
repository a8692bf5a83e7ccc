// The formats the bar offers, one row each: what the button says, what its save dialog asks,
// the file name it proposes, how it tells the outcome, and the writer. A new format is a writer
// and a row here.
#pragma once

#include "report/report_record.h"

#include <QString>
#include <QStringView>

#include <span>

struct OutputFormat
{
    QStringView button_text;
    // The dialog's default suffix (without the dot) and its name filter.
    QStringView suffix;
    QStringView filter;
    // The proposed file name: this, the incident date, "_", the resident's name and the suffix.
    QStringView name_prefix;
    // Whether the dialog asks before an existing file is chosen.
    bool confirm_overwrite;
    QStringView done_title;
    QStringView done_message;
    // Begins the error box's message, before the reason.
    QStringView failure_sentence;
    // Writes the record to the path; throws ReportError, leaving what stood there as it was.
    void (*write)(const QString& path, const ReportRecord& record);
};

inline constexpr QStringView OUTPUT_ERROR_TITLE = u"エラー";

// In the order of their buttons.
extern const std::span<const OutputFormat> OUTPUT_FORMATS;
