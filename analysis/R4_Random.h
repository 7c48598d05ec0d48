#pragma once

// Random records: series without any common signal, to see what the dating statistics reach
// by chance.

#include <QRandomGenerator>
#include <QString>

class TRecord;

/// The fields of the random-record dialog.
struct TRandomSettings {
    int Length = 100;   ///< number of rings; 0 or less gives none
    int MinValue = 20;  ///< smallest value drawn
    int MaxValue = 200; ///< largest value drawn
    int Position = 100; ///< the first year
};

/// The message that refuses the settings before anything is drawn or created; empty when
/// they can be drawn (the smallest value must not exceed the largest).
QString RandomSettingsRefusal(const TRandomSettings& settings);

/// A generator seeded from the system's entropy: the user's records differ each time.
QRandomGenerator RandomRecordGenerator();

/// Sets the record's first year to Position and appends Length rings, each value drawn
/// uniformly from MinValue .. MaxValue in one draw (raw value the same, depth and
/// increasing 1, ratio 0, no ring information, signature 0); then its signatures, Chrono and
/// statistics. The settings must not be refused (RandomSettingsRefusal).
void FillRandomRecord(TRecord& record, const TRandomSettings& settings,
                      QRandomGenerator& generator);
