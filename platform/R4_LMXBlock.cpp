#include "platform/R4_LMXBlock.h"
#include "formats/R4_TextFile.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr int ImageFileAt = 0;
constexpr int KeycodeAt = 88;
constexpr int ColorAt = 172;

void PutName(QByteArray& block, int at, const QString& name) {
    const QByteArray bytes = EncodeCodePage1252(name.left(LMXBlockNameSize));
    const auto length = static_cast<int>(std::min<qsizetype>(bytes.size(), LMXBlockNameSize));
    block[at] = static_cast<char>(length);
    std::memcpy(block.data() + at + 1, bytes.constData(), static_cast<size_t>(length));
}

QString NameAt(const char* data, int at) {
    const int length = std::min<int>(static_cast<quint8>(data[at]), LMXBlockNameSize);
    return DecodeCodePage1252(data + at + 1, length);
}

} // namespace

QByteArray EncodeLMXBlock(const TLMXBlockContent& content) {
    QByteArray block(LMXBlockSize, '\0');
    PutName(block, ImageFileAt, content.ImageFile);
    PutName(block, KeycodeAt, content.Keycode);
    qToLittleEndian<quint32>(content.Color, block.data() + ColorAt);
    return block;
}

TLMXBlockContent DecodeLMXBlock(const char* data) {
    TLMXBlockContent content;
    content.ImageFile = NameAt(data, ImageFileAt);
    content.Keycode = NameAt(data, KeycodeAt);
    content.Color = qFromLittleEndian<quint32>(data + ColorAt);
    return content;
}
