#include "model/R4_RingInfos.h"

#include <algorithm>
#include <stdexcept>

namespace {
const QString& EmptyInfo() {
    static const QString empty;
    return empty;
}

void CheckIndex(int index, int end) {
    if (index < 0 || index > end) {
        throw std::out_of_range("ring index outside the record");
    }
}
} // namespace

const QString& TRingInfos::operator[](int index) const {
    return Texts.empty() ? EmptyInfo() : Texts[static_cast<size_t>(index)];
}

bool TRingInfos::HasAny() const {
    return std::any_of(Texts.begin(), Texts.end(),
                       [](const QString& text) { return !text.isEmpty(); });
}

void TRingInfos::Set(int index, const QString& text) {
    CheckIndex(index, Count - 1);
    if (Texts.empty() && text.isEmpty()) {
        return;
    }
    Materialise();
    Texts[static_cast<size_t>(index)] = text;
}

void TRingInfos::Insert(int index, const QString& text) {
    CheckIndex(index, Count);
    if (!Texts.empty() || !text.isEmpty()) {
        Materialise();
        Texts.insert(Texts.begin() + index, text);
    }
    ++Count;
}

void TRingInfos::Delete(int index) {
    CheckIndex(index, Count - 1);
    if (!Texts.empty()) {
        Texts.erase(Texts.begin() + index);
    }
    --Count;
}

void TRingInfos::Clear() {
    Texts.clear();
    Count = 0;
}

void TRingInfos::Reserve(int count) {
    Reserved = std::max(Reserved, count);
    if (!Texts.empty()) {
        Texts.reserve(static_cast<size_t>(count));
    }
}

void TRingInfos::Materialise() {
    if (Texts.empty()) {
        Texts.reserve(static_cast<size_t>(std::max(Reserved, Count + 1)));
        Texts.resize(static_cast<size_t>(Count));
    }
}

bool operator==(const TRingInfos& a, const TRingInfos& b) {
    if (a.Count != b.Count) {
        return false;
    }
    for (int i = 0; i < a.Count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}
