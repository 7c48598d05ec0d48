#pragma once

// Years on the internal axis have a year 0; shown without a year zero, as historians count,
// the year before 1 is -1. These rules take the choice as a parameter, so the readers, the
// writers and the computations do not depend on the program's settings.

/// The year as shown: without a year zero an internal year <= 0 is one lower.
constexpr int DisplayYear(int internalYear, bool useYearZero) {
    return !useYearZero && internalYear <= 0 ? internalYear - 1 : internalYear;
}

/// The inverse of DisplayYear for a year typed or read as shown.
constexpr int InternalYear(int displayedYear, bool useYearZero) {
    return !useYearZero && displayedYear < 0 ? displayedYear + 1 : displayedYear;
}
