#include "output/file_names.h"

#include "report/field_catalogue.h"

using namespace Qt::StringLiterals;

QString suggested_name(const OutputFormat& format, const ReportRecord& record)
{
    return format.name_prefix.toString() + record.value(DATE_KEY.toString()) + u'_' +
           record.value(RESIDENT_KEY.toString()) + u'.' + format.suffix.toString();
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
