#include "ui/qt_report_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

std::optional<QString> QtReportDialogs::ask_save_path(const SaveRequest& request)
{
    // An instance, not the static call: only it takes a default suffix.
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.default_suffix);
    dialog.setNameFilter(request.name_filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
    dialog.setDirectory(request.start_folder);
    dialog.selectFile(request.proposed_name);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.constFirst();
}

void QtReportDialogs::show_information(const QString& title, const QString& message)
{
    QMessageBox::information(m_parent, title, message);
}

void QtReportDialogs::show_error(const QString& title, const QString& message)
{
    QMessageBox::critical(m_parent, title, message);
}
