// A row of the formats' table by its suffix, so that a test names the format it drives.
#pragma once

#include "output/output_formats.h"

#include <QStringView>
#include <QTest>

#include <algorithm>

inline const OutputFormat& output_format(QStringView suffix)
{
    const auto row = std::find_if(OUTPUT_FORMATS.begin(), OUTPUT_FORMATS.end(),
                                  [suffix](const OutputFormat& f) { return f.suffix == suffix; });
    if (row == OUTPUT_FORMATS.end())
        qFatal("no output format with the suffix %s", qPrintable(suffix.toString()));
    return *row;
}
