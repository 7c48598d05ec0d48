#include "analysis/R4_Random.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <algorithm>

namespace {

constexpr int TextMinAboveMax = 33046;

} // namespace

QString RandomSettingsRefusal(const TRandomSettings& settings) {
    return settings.MinValue > settings.MaxValue ? LoadText(TextMinAboveMax) : QString();
}

QRandomGenerator RandomRecordGenerator() {
    return QRandomGenerator(QRandomGenerator::system()->generate());
}

void FillRandomRecord(TRecord& record, const TRandomSettings& settings,
                      QRandomGenerator& generator) {
    record.SetOffset(settings.Position);
    record.ReserveRings(std::max(settings.Length, 0));
    for (int i = 0; i < settings.Length; ++i) {
        // bounded() maps one draw onto the range; its upper end is exclusive.
        const double value = generator.bounded(settings.MinValue, settings.MaxValue + 1);
        record.AppendRing(value, value, QString(), 1, 1, 0, 0);
    }
    record.Chrono = UpdateSignatures(record);
    UpdateStatistics(record);
}
