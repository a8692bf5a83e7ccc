#include "report/field_catalogue.h"

#include <algorithm>

FieldKind field_kind(QStringView key)
{
    if (key == DATE_KEY)
        return FieldKind::Date;
    if (key == TIME_KEY)
        return FieldKind::Time;
    if (key == CATEGORY_KEY)
        return FieldKind::Category;
    if (std::find(MULTILINE_FIELDS.begin(), MULTILINE_FIELDS.end(), key) != MULTILINE_FIELDS.end())
        return FieldKind::MultiLine;
    return FieldKind::SingleLine;
}

FieldKind input_kind(QStringView input_key)
{
    if (input_key == HOUR_KEY || input_key == MINUTE_KEY)
        return FieldKind::Time;
    return field_kind(input_key);
}
