// The seam between a command and its modal dialogs, so a command runs without a person in tests.
#pragma once

#include <QString>

#include <optional>

struct SaveRequest
{
    QString default_suffix; // without the dot: "csv"
    QString name_filter;    // "CSV (*.csv)"
    QString proposed_name;  // already safe to use as a file name
    bool confirm_overwrite = true;
    QString start_folder; // the folder the dialog opens in
};

class ReportDialogs
{
public:
    virtual ~ReportDialogs() = default;

    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> ask_save_path(const SaveRequest& request) = 0;
    virtual void show_information(const QString& title, const QString& message) = 0;
    virtual void show_error(const QString& title, const QString& message) = 0;
};
