#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

/// Text files of the exchange formats. Files are read as Windows-1252, or as UTF-8 when they
/// carry a UTF-8 byte-order mark or are valid UTF-8 with non-ASCII text; CR LF, LF and CR all
/// end a line. Files are written in Windows-1252 with CR LF, every character the code page
/// cannot hold written as "?".

/// A decoded file with its lines as views into the text: readers of large files parse the
/// views and never copy a line. The views stay valid while the object lives, moves included.
struct TTextLines {
    QString Text;
    std::vector<QStringView> Lines;

    TTextLines() = default;
    TTextLines(TTextLines&&) = default;
    TTextLines& operator=(TTextLines&&) = default;
    TTextLines(const TTextLines&) = delete;
    TTextLines& operator=(const TTextLines&) = delete;
};

/// Decodes file bytes into text and lines by the rule above. A last line without a line end
/// counts; a line end at the very end of the text does not start another line.
TTextLines DecodeText(const QByteArray& bytes);
/// The same lines as strings of their own.
QStringList DecodeTextLines(const QByteArray& bytes);

/// Views of the lines of a list, for the readers that parse views.
std::vector<QStringView> LineViews(const QStringList& lines);

/// Decodes text of code page 437 (the character set of DOS programs, used by binary formats
/// for their header texts); bytes below 0x80 are ASCII.
QString DecodeCodePage437(const char* data, qsizetype size);

/// Decodes and encodes Windows-1252 text (the 8-bit code page of binary formats and shared
/// blocks); a character the code page cannot hold is encoded as "?".
QString DecodeCodePage1252(const char* data, qsizetype size);
QByteArray EncodeCodePage1252(const QString& text);

/// Encodes lines for a file: Windows-1252, each line followed by CR LF.
QByteArray EncodeTextLines(const QStringList& lines);

/// Reads a text file into lines. False (lines left empty) when the file cannot be opened or
/// read; errorText then says why.
bool ReadTextLines(const QString& fileName, QStringList& lines, QString* errorText = nullptr);
/// The same as decoded text with views of its lines.
bool ReadText(const QString& fileName, TTextLines& text, QString* errorText = nullptr);

/// Writes the lines as the whole file, or after the lines the file already holds; the file is
/// replaced atomically either way.
/// False when the file cannot be written; errorText then says why.
bool WriteTextLines(const QString& fileName, const QStringList& lines, bool append = false,
                    QString* errorText = nullptr);

/// QStringView::toInt (base 10), with a fast path for the plain digits that make up nearly
/// every number of an exchange file: the general conversion costs more than the rest of a
/// reader's work on such a number.
int TextToInt(QStringView text, bool* ok);

/// One line of fixed-width fields, built in place, so that a writer makes one string per line
/// and none per field. Characters beyond 255 are dropped (no exchange-format line is as long).
class TFieldLine {
public:
    void Clear() { Size = 0; }
    void Append(QStringView text) {
        for (QChar c : text) {
            Put(c.unicode());
        }
    }
    void Append(char16_t c) { Put(c); }
    /// The decimal digits of a number, with leading zeros up to minDigits.
    void Digits(quint64 number, int minDigits = 1);
    /// A number right-aligned in a field of width blanks, after the mark when one is given; a
    /// number that fills the field gets a blank in front, so it never runs into the field
    /// before it.
    void Field(qint64 number, int width, char16_t mark = 0);
    QString ToString() const {
        return QString(reinterpret_cast<const QChar*>(Buffer.data()), Size);
    }

private:
    void Put(char16_t c) {
        if (Size < static_cast<qsizetype>(Buffer.size())) {
            Buffer[static_cast<size_t>(Size++)] = c;
        }
    }

    std::array<char16_t, 256> Buffer{};
    qsizetype Size = 0;
};
