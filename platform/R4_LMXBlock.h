#pragma once
// The shared block of the link with the image measuring program: 176 bytes that say which
// image and which record are meant. Both programs write it right before they notify the other.

#include "model/R4_ProgramSetting.h"

#include <QByteArray>
#include <QString>

inline constexpr int LMXBlockSize = 176;
/// The longest image file name and keycode the block holds; longer ones are cut.
inline constexpr int LMXBlockNameSize = 80;

/// What the block says.
struct TLMXBlockContent {
    QString ImageFile;
    QString Keycode;
    TColor Color = 0; ///< Windows RGB value (0x00BBGGRR)

    bool operator==(const TLMXBlockContent&) const = default;
};

/// The block's bytes: at 0 the image file name and at 88 the keycode, each a length byte
/// (0..80) and up to 80 Windows-1252 characters; at 172 the colour, 32-bit little-endian.
/// Unused bytes are 0.
QByteArray EncodeLMXBlock(const TLMXBlockContent& content);
/// Reads a block of LMXBlockSize bytes; a length byte above 80 counts as 80, so a name never
/// reaches into the next field.
TLMXBlockContent DecodeLMXBlock(const char* data);
