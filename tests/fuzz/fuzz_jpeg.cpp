// libFuzzer target: any bytes as a JPEG picture of a page layout.
#include "platform/R4_Jpeg.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QImage image =
        DecodeJpeg(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!image.isNull() && static_cast<qint64>(image.width()) * image.height() > MaxJpegPixels) {
        std::abort();
    }
    return 0;
}
