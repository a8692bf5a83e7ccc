// The application's one window: the form, and the action bar with a button for each output format
// and one that clears the form.
#pragma once

#include "output/output_formats.h"
#include "output/report_dialogs.h"
#include "report/report_record.h"
#include "ui/form_inputs.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class QScrollArea;
class WheelGuard;

class ReportApp : public QWidget
{
    Q_OBJECT

public:
    // Dialogs default to the real ones; tests hand in a scripted seam.
    explicit ReportApp(ReportDialogs* dialogs = nullptr);
    ~ReportApp() override;

    // Every input of the form by its input key, with its kind.
    const QMap<QString, FormInput>& inputs() const { return m_inputs; }

    // The form's contents as a record; throws ReportError when the time is not whole numbers.
    ReportRecord gather_data() const;

    // Gathers the form and writes it in the format, as the format's button does.
    void save_as(const OutputFormat& format);
    void clear_form();

    QScrollArea* form_view() const { return m_form_view; }

protected:
    bool event(QEvent* event) override;

private:
    void build_form();
    void build_actions();
    void add_time_row(class QBoxLayout* row, QWidget* content);
    // The record, or nothing when gathering failed: the command then just ends.
    std::optional<ReportRecord> gather_for_command();
    // Focuses the first time field without a whole number, telling a screen reader the reason.
    void show_time_to_correct(const QString& reason);

    QMap<QString, FormInput> m_inputs;
    QScrollArea* m_form_view = nullptr;
    WheelGuard* m_wheel_guard = nullptr;
    // Where the last file of each format (by suffix) went in this run, for its next dialog.
    QHash<QString, QString> m_last_folders;
    std::unique_ptr<ReportDialogs> m_own_dialogs;
    ReportDialogs* m_dialogs;
};
