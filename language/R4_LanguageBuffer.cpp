#include "language/R4_LanguageBuffer.h"
#include "language/R4_Language.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace {

/// The substitute character the encoder writes for what the code page cannot hold. A text
/// table cannot hold this control character, so every one of them is a substitute.
constexpr char EncoderSubstitute = 0x1A;

} // namespace

void WriteLanguageBuffer(QStringView text, unsigned char* buffer) {
    QStringEncoder toCodePage("windows-1252", QStringConverter::Flag::Stateless);
    QByteArray bytes = toCodePage(text);
    bytes.replace(EncoderSubstitute, '?');
    const std::size_t length = std::min<std::size_t>(bytes.size(), LanguageBufferSize - 1);
    buffer[0] = static_cast<unsigned char>(length);
    std::memcpy(buffer + 1, bytes.constData(), length);
}
