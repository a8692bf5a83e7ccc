// One gathered report: field key to value. A plain value, made by one command and dropped at its
// end.
#pragma once

#include <QMap>
#include <QString>

using ReportRecord = QMap<QString, QString>;
