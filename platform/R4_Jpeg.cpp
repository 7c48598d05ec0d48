#include "platform/R4_Jpeg.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {

/// libjpeg ends the process on an error unless the error handler leaves by a long jump.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Exit;
};

[[noreturn]] void LeaveOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Exit, 1);
}

void IgnoreMessage(j_common_ptr) {}

/// Decodes into image; false on any error. Kept free of C++ objects with destructors between
/// setjmp and the long jump, which would skip them.
bool Decode(const QByteArray& data, QImage& image) {
    jpeg_decompress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = LeaveOnError;
    error.Manager.output_message = IgnoreMessage;
    if (setjmp(error.Exit)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (static_cast<qint64>(info.image_width) * info.image_height > MaxJpegPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB888);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data) {
    QImage image;
    if (data.isEmpty() || !Decode(data, image)) {
        return QImage();
    }
    return image;
}

QImage ReadJpegFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxJpegFileSize) {
        return QImage();
    }
    return DecodeJpeg(file.readAll());
}
