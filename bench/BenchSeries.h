#pragma once

// Series the benchmarks compare: ring widths drawn at random and records made of them.

#include "model/R4_Objects.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

/// length ring widths of a log-normal spread around 100, whole numbers as measured.
inline std::vector<double> RandomWidths(std::mt19937& random, int length) {
    std::lognormal_distribution<double> width(std::log(100.0), 0.4);
    std::vector<double> values(static_cast<size_t>(length));
    for (double& value : values) {
        value = std::nearbyint(width(random));
    }
    return values;
}

/// A record of the values (raw values equal) starting at offset, added to the project.
inline TRecord* AddSeries(TProject& project, const QString& keycode, int offset,
                          const std::vector<double>& values) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Offset = offset;
    for (double value : values) {
        record->AppendRing(value, value);
    }
    return project.AddRecord(std::move(record));
}
