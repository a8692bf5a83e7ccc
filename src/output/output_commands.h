// An output command after gathering: ask for a path, write, tell the outcome.
#pragma once

#include "output/output_formats.h"
#include "output/report_dialogs.h"
#include "report/report_record.h"

#include <QString>

// The folder a save dialog opens in: that of the last file of its kind saved in this run, while it
// exists; else the user's documents, looked up now, where they exist; else the home folder.
QString dialog_start_folder(const QString& last_folder);

// Writes the record in the format to the path that the user chooses. `last_folder` is where the
// last file of this format went in this run (empty before the first), and becomes the folder of
// this one when it is written.
void run_output(const OutputFormat& format, const ReportRecord& record, ReportDialogs& dialogs,
                QString& last_folder);
