#pragma once

#include <QStringView>

/// Stores `text` length-prefixed in `buffer` (LanguageBufferSize bytes): converted to
/// Windows-1252, every character the code page cannot hold written as '?', cut to 255 bytes.
void WriteLanguageBuffer(QStringView text, unsigned char* buffer);
