// A dialog seam that answers from a script and logs every call, for commands run without a person.
#pragma once

#include "output/report_dialogs.h"

#include <QList>
#include <QString>

class ScriptedDialogs : public ReportDialogs
{
public:
    struct Shown
    {
        enum Kind
        {
            Information,
            Error
        } kind;
        QString title;
        QString message;
    };

    // The next answers of ask_save_path, in order; an empty optional is a cancel.
    QList<std::optional<QString>> answers;

    QList<SaveRequest> requests;
    QList<Shown> shown;

    std::optional<QString> ask_save_path(const SaveRequest& request) override;
    void show_information(const QString& title, const QString& message) override;
    void show_error(const QString& title, const QString& message) override;
};
