#pragma once

#include <QString>
#include <algorithm>
#include <array>

/// The strings that cross to the companion libraries: a length byte followed by at most 255
/// Latin-1 characters (a character outside Latin-1 becomes "?").
using TShortString = std::array<unsigned char, 256>;

inline TShortString ToShortString(const QString& text) {
    TShortString result = {};
    const QString kept = text.left(255);
    result[0] = static_cast<unsigned char>(kept.size());
    std::transform(kept.begin(), kept.end(), result.begin() + 1, [](QChar c) {
        return static_cast<unsigned char>(c.unicode() < 256 ? c.unicode() : '?');
    });
    return result;
}

inline QString FromShortString(const unsigned char* text) {
    if (!text) {
        return QString();
    }
    return QString::fromLatin1(reinterpret_cast<const char*>(text + 1), text[0]);
}
