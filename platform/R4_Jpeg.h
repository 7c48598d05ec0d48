#pragma once
// JPEG pictures, decoded with libjpeg.

#include <QByteArray>
#include <QImage>
#include <QString>

/// Decodes JPEG data into an RGB image; a null image when the data is not a JPEG picture, is
/// damaged, or declares more pixels than MaxJpegPixels.
QImage DecodeJpeg(const QByteArray& data);
/// Reads and decodes a JPEG file of at most MaxJpegFileSize bytes; a null image otherwise.
QImage ReadJpegFile(const QString& fileName);

/// Limits that keep a damaged or hostile file from claiming the machine's memory.
inline constexpr qint64 MaxJpegFileSize = 256LL * 1024 * 1024;
inline constexpr qint64 MaxJpegPixels = 100LL * 1000 * 1000;
