#include "ui/qt_report_dialogs.h"

#include "ui/no_stored_settings.h"

#include <QFileDialog>
#include <QMessageBox>

#include <memory>

namespace
{

// Qt's file dialog reads its stored state as it is made and stores it as it ends: both with the
// user's settings out of reach.
struct EndOutOfReach
{
    void operator()(QFileDialog* dialog) const
    {
        const QtSettingsOutOfReach out_of_reach;
        delete dialog;
    }
};

using FileDialog = std::unique_ptr<QFileDialog, EndOutOfReach>;

FileDialog make_file_dialog(QWidget* parent)
{
    const QtSettingsOutOfReach out_of_reach;
    return FileDialog(new QFileDialog(parent));
}

} // namespace

std::optional<QString> QtReportDialogs::ask_save_path(const SaveRequest& request)
{
    // An instance, not the static call: only it takes a default suffix.
    const FileDialog dialog = make_file_dialog(m_parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(request.default_suffix);
    dialog->setNameFilter(request.name_filter);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
    dialog->setDirectory(request.start_folder);
    dialog->selectFile(request.proposed_name);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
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
