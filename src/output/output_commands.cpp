#include "output/output_commands.h"

#include "output/csv_log.h"
#include "output/docx_report.h"
#include "output/file_names.h"
#include "report/report_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{

struct OutputCommand
{
    SaveRequest request;
    QStringView done_title;
    QStringView done_message;
    QStringView failure_sentence;
    void (*write)(const QString& path, const ReportRecord& record);
};

void run_output_command(const OutputCommand& command, const ReportRecord& record,
                        ReportDialogs& dialogs, QString& last_folder)
{
    const std::optional<QString> path = dialogs.ask_save_path(command.request);
    if (!path)
        return;
    // One handler for the whole write step: no failure may leave a slot, and each one gets its box.
    QString description;
    try {
        command.write(*path, record);
        last_folder = QFileInfo(*path).absolutePath();
        dialogs.show_information(command.done_title.toString(), command.done_message.toString());
        return;
    } catch (const std::exception& failure) {
        description = describe_failure(failure);
    } catch (...) {
        description = u"不明なエラー"_s;
    }
    dialogs.show_error(command_texts::ERROR_TITLE.toString(),
                       command.failure_sentence.toString() + description);
}

} // namespace

QString dialog_start_folder(const QString& last_folder)
{
    if (!last_folder.isEmpty() && QFileInfo(last_folder).isDir())
        return last_folder;
    // Looked up each time: a synced or moved Documents folder is found where it is now.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void run_save_csv(const ReportRecord& record, ReportDialogs& dialogs, QString& last_folder)
{
    using namespace command_texts;
    // The log is appended to, never replaced, so there is nothing to confirm.
    const OutputCommand command{{CSV_SUFFIX.toString(), CSV_FILTER.toString(),
                                 file_name_safe(suggested_csv_name(record)), false,
                                 dialog_start_folder(last_folder)},
                                CSV_DONE_TITLE,
                                CSV_DONE_MESSAGE,
                                CSV_FAILURE,
                                &append_report_csv};
    run_output_command(command, record, dialogs, last_folder);
}

void run_export_docx(const ReportRecord& record, ReportDialogs& dialogs, QString& last_folder)
{
    using namespace command_texts;
    const OutputCommand command{{DOCX_SUFFIX.toString(), DOCX_FILTER.toString(),
                                 file_name_safe(suggested_docx_name(record)), true,
                                 dialog_start_folder(last_folder)},
                                DOCX_DONE_TITLE,
                                DOCX_DONE_MESSAGE,
                                DOCX_FAILURE,
                                &write_report_docx};
    run_output_command(command, record, dialogs, last_folder);
}
