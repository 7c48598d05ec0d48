/*
 * Builds the text of a record's information window: the header lines, the statistics lines and the
 * number format they share. FormatInfoNumber rounds to five significant digits and hands very
 * large or tiny values to Scientific. Both strip trailing zeros through TrimZeros using the
 * locale's decimal separator.
 */
#include "formats/R4_RecordInfo.h"
#include "analysis/R4_Statx.h"
#include "model/R4_Objects.h"

#include <QLocale>
#include <cmath>

namespace {

/// The year as shown: without a year 0, a year of 0 or less is one lower.
int ShownYear(int year) {
    // For example, 1 stays 1, 0 becomes -1 and -5 becomes -6.
    return year <= 0 ? year - 1 : year;
}

QString TrimZeros(QString text, QChar separator) {
    // Only text with a decimal separator is trimmed, so 1200 keeps its zeros, while 12.3400
    // becomes 12.34 and 5.000 becomes 5.
    if (!text.contains(separator)) {
        return text;
    }
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(separator)) {
        text.chop(1);
    }
    return text;
}

QString Scientific(double value, const QLocale& locale) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    double mantissa = value / std::pow(10.0, exponent);
    int shown = exponent;
    // Rounding to 5 digits may carry the mantissa to 10.
    if (std::fabs(std::nearbyint(mantissa * 1e4) / 1e4) >= 10) {
        mantissa /= 10;
        ++shown;
    }
    const QString digits =
        TrimZeros(locale.toString(mantissa, 'f', 4), locale.decimalPoint().front());
    const QString sign = shown < 0 ? QStringLiteral("-") : QStringLiteral("+");
    // rightJustified pads the exponent to at least three digits, so -6 gives E-006, without
    // cutting longer exponents.
    return digits + QLatin1Char('E') + sign +
           QString::number(std::abs(shown)).rightJustified(3, QLatin1Char('0'));
}

} // namespace

QString FormatInfoNumber(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Zero is handled first because log10(0) is not finite.
    if (value == 0) {
        return QStringLiteral("0");
    }
    // Round to 5 significant digits first: that decides the digits before the separator.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For example, 123.456 has magnitude 2, so it gets 2 decimals and becomes 123.46. 0.0123456
    // has magnitude -2, so it gets 6 decimals and becomes 0.012346.
    const int decimals = std::max(0, 4 - magnitude);
    const double rounded =
        std::nearbyint(value * std::pow(10.0, 4 - magnitude)) / std::pow(10.0, 4 - magnitude);
    // The upper test uses the rounded value, so 99999.7 goes to scientific notation although it is
    // below 100000. The lower test uses the value itself.
    if (std::fabs(rounded) >= 100000 || std::fabs(value) < 0.00001) {
        return Scientific(value, locale);
    }
    return TrimZeros(locale.toString(rounded, 'f', decimals), locale.decimalPoint().front());
}

void InfoHeaderLines(const TRecord& record, QStringList& lines) {
    const int first = ShownYear(record.Offset);
    lines.append(QStringLiteral("HEADER"));
    lines.append(QStringLiteral("Keycode    ") + record.Keycode);
    lines.append(QStringLiteral("Location   ") + record.Location);
    lines.append(QStringLiteral("Species    ") + record.Species);
    if (record.Pith) {
        lines.append(QStringLiteral("Pith       present"));
    }
    if (record.SapWood > 0) {
        lines.append(QStringLiteral("SapWood    ") + QString::number(record.SapWood));
    }
    lines.append(QStringLiteral("Start Year ") + QString::number(first));
    lines.append(QStringLiteral("End Year   ") + QString::number(ShownYear(record.EndYear())));
    lines.append(QStringLiteral("Length     ") + QString::number(record.Length()));
    if (record.UseValidRingsOnly) {
        // The bracket adds the ring index to the shown start year: a start of 1900 with
        // FirstValidRing 5 shows 5 [1905].
        lines.append(QStringLiteral("FirstValidRing %1 [%2]")
                         .arg(record.FirstValidRing)
                         .arg(first + record.FirstValidRing));
        lines.append(QStringLiteral("LastValidRing  %1 [%2]")
                         .arg(record.LastValidRing)
                         .arg(first + record.LastValidRing));
    }
    lines.append(QString());
}

void InfoStatisticsLines(const TRecord& record, QStringList& lines) {
    const TValueStatistics statistics = ValueStatistics(record);
    lines.append(QStringLiteral("STATISTICS"));
    lines.append(QStringLiteral("Mean value:           ") + FormatInfoNumber(statistics.Mean));
    lines.append(QStringLiteral("Standard Deviation:   ") + FormatInfoNumber(statistics.StdDev));
    lines.append(QStringLiteral("Min Value:            ") + FormatInfoNumber(statistics.MinValue));
    lines.append(QStringLiteral("Max Value:            ") + FormatInfoNumber(statistics.MaxValue));
    lines.append(QStringLiteral("Mean Sensitivity:     ") +
                 FormatInfoNumber(MeanSensitivity(record)));
    if (record.Chrono) {
        lines.append(QString());
        lines.append(QStringLiteral("CHRONOLOGY"));
        lines.append(QStringLiteral("Min Density:          ") + FormatInfoNumber(MinDepth(record)));
        lines.append(QStringLiteral("Max Density:          ") + FormatInfoNumber(MaxDepth(record)));
    }
}
