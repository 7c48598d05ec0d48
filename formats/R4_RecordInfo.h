#pragma once

#include <QString>
#include <QStringList>

class TRecord;

/// A number in the general format of the information window: 5 significant digits, fixed
/// notation when at most 5 digits stand before the decimal separator and the magnitude is at
/// least 0.00001 (or the value is 0), else scientific notation with an exponent of at least 3
/// digits; no trailing zeros; the locale's decimal separator.
QString FormatInfoNumber(double value);

/// Appends the header section: keycode, location, species, pith, sapwood, first and last year
/// (shown without a year 0), length and the valid-ring range, then an empty line.
void InfoHeaderLines(const TRecord& record, QStringList& lines);

/// Appends the statistics section: mean, standard deviation (divisor n), minimum and maximum
/// (computed afresh from the values), mean sensitivity, and for a chronology its smallest and
/// largest depth.
void InfoStatisticsLines(const TRecord& record, QStringList& lines);
