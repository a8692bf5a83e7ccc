#include "output/file_names.h"

using namespace Qt::StringLiterals;

QString suggested_csv_name(const ReportRecord& record)
{
    return u"accident_"_s + record.value(u"incident_date"_s) + u'_' +
           record.value(u"resident_name"_s) + u".csv"_s;
}

QString suggested_docx_name(const ReportRecord& record)
{
    return u"事故報告_"_s + record.value(u"incident_date"_s) + u'_' +
           record.value(u"resident_name"_s) + u".docx"_s;
}

QString file_name_safe(QStringView name)
{
    static constexpr QStringView forbidden = u"\\/:*?\"<>|";
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        const bool control = c.category() == QChar::Other_Control;
        safe += (control || forbidden.contains(c)) ? QChar(u'_') : c;
    }
    return safe;
}
