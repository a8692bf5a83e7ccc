#include "support/scripted_dialogs.h"

std::optional<QString> ScriptedDialogs::ask_save_path(const SaveRequest& request)
{
    requests.append(request);
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

void ScriptedDialogs::show_information(const QString& title, const QString& message)
{
    shown.append({Shown::Information, title, message});
}

void ScriptedDialogs::show_error(const QString& title, const QString& message)
{
    shown.append({Shown::Error, title, message});
}
