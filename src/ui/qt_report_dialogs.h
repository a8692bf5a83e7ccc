// The real modal dialogs of the commands: Qt's file dialog and message boxes.
#pragma once

#include "output/report_dialogs.h"

class QWidget;

class QtReportDialogs : public ReportDialogs
{
public:
    explicit QtReportDialogs(QWidget* parent) : m_parent(parent) {}

    std::optional<QString> ask_save_path(const SaveRequest& request) override;
    void show_information(const QString& title, const QString& message) override;
    void show_error(const QString& title, const QString& message) override;

private:
    QWidget* m_parent;
};
