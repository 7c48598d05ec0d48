// CATRAS files: a 128-byte header, then 16-bit little-endian values in blocks of 128 bytes.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int HeaderSize = 128;
constexpr int BlockSize = 128;
constexpr int NameAt = 0;
constexpr int NameSize = 32;
constexpr int CodeAt = 32;
constexpr int CodeSize = 8;
constexpr int LengthAt = 44;
constexpr int SapWoodAt = 46;
constexpr int StateAt = 52;
constexpr int FirstYearAt = 54;
constexpr int SpeciesAt = 59;
constexpr int SpeciesSize = 2;
constexpr int KindAt = 83;
constexpr int PersonAt = 84;
constexpr int PersonSize = 4;

constexpr int StatePith = 1;
constexpr int StateWaneyEdge = 2;
constexpr int StatePithAndWaneyEdge = 3;
constexpr int KindChronology = 2;
/// Values after the last ring of a series are -1.
constexpr int Padding = -1;
/// The most a file can hold: values and depths of the longest series, block-aligned.
constexpr qint64 LargestFile = HeaderSize + 2 * (2 * 32768 + BlockSize);

int Int16At(const QByteArray& bytes, int offset) {
    const auto low = static_cast<quint8>(bytes[offset]);
    const auto high = static_cast<quint8>(bytes[offset + 1]);
    return static_cast<qint16>(static_cast<quint16>(low | (high << 8)));
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

/// A header text without blanks and control characters at both ends.
QString HeaderText(const QByteArray& bytes, int offset, int size) {
    const QString text = DecodeCodePage437(bytes.constData() + offset, size);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankOrControl(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

/// A header text with its control characters dropped, then blanks removed at both ends.
QString CleanHeaderText(const QByteArray& bytes, int offset, int size) {
    QString text = DecodeCodePage437(bytes.constData() + offset, size);
    text.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return text.trimmed();
}

/// The file's year without a year zero: years up to 0 are one lower than the internal ones.
int FirstYear(int stored, bool useYearZero) {
    return useYearZero || stored > 0 ? stored : stored + 1;
}

void ReadHeader(TRecord& record, const QByteArray& bytes, bool useYearZero) {
    record.Location = HeaderText(bytes, NameAt, NameSize);
    record.Keycode = HeaderText(bytes, CodeAt, CodeSize);
    record.SapWood = Int16At(bytes, SapWoodAt);
    const int state = static_cast<quint8>(bytes[StateAt]);
    record.Pith = state == StatePith || state == StatePithAndWaneyEdge;
    record.Waldkante = state == StateWaneyEdge || state == StatePithAndWaneyEdge
                           ? QStringLiteral("WK ")
                           : QString();
    record.Offset = FirstYear(Int16At(bytes, FirstYearAt), useYearZero);
    record.Species = CleanHeaderText(bytes, SpeciesAt, SpeciesSize);
    record.Chrono = static_cast<quint8>(bytes[KindAt]) == KindChronology;
    const QString person = CleanHeaderText(bytes, PersonAt, PersonSize);
    if (!person.isEmpty()) {
        record.Header.append(QStringLiteral("PersId=") + person);
    }
}

/// The number of rings: the stored count without the padding at its end.
int RingCount(const QByteArray& bytes, int stored) {
    int count = stored;
    while (count > 0 && Int16At(bytes, HeaderSize + 2 * (count - 1)) == Padding) {
        --count;
    }
    return count;
}

void StoreRings(TRecord& record, const QByteArray& bytes, int count, int depthsAt, double missing) {
    TRingInsertedText ringInserted;
    record.ReserveRings(count);
    for (int i = 0; i < count; ++i) {
        const int value = Int16At(bytes, HeaderSize + 2 * i);
        const int depth = depthsAt > 0 ? std::max(0, Int16At(bytes, depthsAt + 2 * i)) : 1;
        if (value < 0) {
            record.AppendRing(missing, missing, ringInserted.Get(), depth);
        } else {
            record.AppendRing(value, value, QString(), depth);
        }
    }
}

} // namespace

TReadResult ReadCatrasBytes(TRecord* record, const QByteArray& bytes, const QString& fileName,
                            const TReadOptions& options) {
    record->ClearRings();
    if (bytes.size() < HeaderSize) {
        return TReadResult::Failure(CatrasTooShort, fileName, 0,
                                    QStringLiteral("shorter than the 128 bytes of its header"));
    }
    ReadHeader(*record, bytes, options.UseYearZero);
    const int stored = std::max(0, Int16At(bytes, LengthAt));
    const int valueBytes = 2 * stored;
    // A chronology's depths follow its values at the next block.
    const int depthsAt =
        record->Chrono ? HeaderSize + (valueBytes + BlockSize - 1) / BlockSize * BlockSize : 0;
    const int needed = record->Chrono ? depthsAt + valueBytes : HeaderSize + valueBytes;
    if (bytes.size() < needed) {
        return TReadResult::Failure(
            CatrasTooShort, fileName, 0,
            QStringLiteral("holds fewer than the %1 values its header counts").arg(stored));
    }
    // Values are 16-bit and depths at least 0, so every ring fits the ring lists.
    StoreRings(*record, bytes, RingCount(bytes, stored), depthsAt, options.MissingRingValue);
    UpdateStatistics(*record);
    return TReadResult();
}

TReadResult ReadCatras(TRecord* record, const QString& fileName, const TReadOptions& options) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        record->ClearRings();
        return TReadResult::Failure(CatrasFileMissing, fileName, 0,
                                    QStringLiteral("the file cannot be read"));
    }
    return ReadCatrasBytes(record, file.read(LargestFile), fileName, options);
}
