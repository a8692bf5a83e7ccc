#include "output/output_commands.h"

#include "output/file_names.h"
#include "report/report_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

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

void run_output(const OutputFormat& format, const ReportRecord& record, ReportDialogs& dialogs,
                QString& last_folder)
{
    const SaveRequest request{format.suffix.toString(), format.filter.toString(),
                              file_name_safe(suggested_name(format, record)),
                              format.confirm_overwrite, dialog_start_folder(last_folder)};
    const std::optional<QString> path = dialogs.ask_save_path(request);
    if (!path)
        return;
    // One handler for the whole write step: no failure may leave a slot, and each one gets its box.
    QString description;
    try {
        format.write(*path, record);
        last_folder = QFileInfo(*path).absolutePath();
        dialogs.show_information(format.done_title.toString(), format.done_message.toString());
        return;
    } catch (const std::exception& failure) {
        description = describe_failure(failure);
    } catch (...) {
        description = u"不明なエラー"_s;
    }
    dialogs.show_error(OUTPUT_ERROR_TITLE.toString(),
                       format.failure_sentence.toString() + description);
}
