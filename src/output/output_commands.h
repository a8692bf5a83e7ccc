// The two output commands after gathering: ask for a path, write, tell the outcome.
#pragma once

#include "output/report_dialogs.h"
#include "report/report_record.h"

#include <QStringView>

namespace command_texts
{
inline constexpr QStringView ERROR_TITLE = u"エラー";
inline constexpr QStringView CSV_DONE_TITLE = u"保存";
inline constexpr QStringView CSV_DONE_MESSAGE = u"CSVに保存しました。";
inline constexpr QStringView CSV_FAILURE = u"保存に失敗しました: ";
inline constexpr QStringView CSV_SUFFIX = u"csv";
inline constexpr QStringView CSV_FILTER = u"CSV (*.csv)";
inline constexpr QStringView DOCX_DONE_TITLE = u"出力完了";
inline constexpr QStringView DOCX_DONE_MESSAGE = u"Word報告書を出力しました。";
inline constexpr QStringView DOCX_FAILURE = u"Word出力に失敗しました: ";
inline constexpr QStringView DOCX_SUFFIX = u"docx";
inline constexpr QStringView DOCX_FILTER = u"Word (*.docx)";
} // namespace command_texts

// The folder a save dialog opens in: that of the last file of its kind saved in this run, while it
// exists; else the user's documents, looked up now, where they exist; else the home folder.
QString dialog_start_folder(const QString& last_folder);

// Appends the record to the CSV log that the user chooses. `last_folder` is where the last log of
// this run went (empty before the first), and becomes the folder of this one when it is saved.
void run_save_csv(const ReportRecord& record, ReportDialogs& dialogs, QString& last_folder);

// Writes the Word report of the record to the path that the user chooses; `last_folder` as above,
// for the reports.
void run_export_docx(const ReportRecord& record, ReportDialogs& dialogs, QString& last_folder);
