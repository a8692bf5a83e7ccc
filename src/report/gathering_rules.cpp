#include "report/gathering_rules.h"

#include "report/report_error.h"

using namespace Qt::StringLiterals;

// Placeholder until the rules land; keeps the project building.
bool is_report_space(char32_t code_point)
{
    return code_point == U' ';
}

QString trim_report_text(QStringView text)
{
    return text.trimmed().toString();
}

QString format_report_date(QDate date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

QString compose_incident_time(QStringView hour_text, QStringView minute_text)
{
    return hour_text.toString() + u':' + minute_text.toString();
}
