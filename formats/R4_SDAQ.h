#pragma once
// SKEODAQ project files of a video measuring system: XML with a description, a photograph of
// the sample (JPEG in base64) and several measured series. Read only.

#include "formats/R4_Files.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class TRecord;

/// Codes of the SKEODAQ reader beyond 0 (read).
enum TSDAQCode {
    SDAQFileMissing = 1, ///< the file does not exist, is not a regular file or cannot be read
    SDAQBadXml = 2,      ///< not well-formed XML (or a document type declaration)
    SDAQBadNumber = 3,   ///< a measurement whose RW, EW or LW is not a number
    SDAQBadValue = 4,    ///< a ring value or ratio outside the range a record can hold
};

/// One ring of a series.
struct TVMeasurement {
    double RW = 0; ///< ring width
    double EW = 0; ///< earlywood width
    double LW = 0; ///< latewood width
    QString Info;
};

/// One measured series.
struct TVMeasurementObject {
    QString Name = QStringLiteral("New Series");
    QString Description;
    QString Species;
    QString Location;
    QString FileName;
    qint32 SapWood = 0;
    bool Density = false;
    bool Mark = false; ///< the pith is present
    std::vector<TVMeasurement> Measurements;
};

/// The largest file read: a photograph in base64 makes files large.
inline constexpr qint64 MaxSDAQFileSize = 256LL * 1024 * 1024;

/// A SKEODAQ file as read.
class TVProject {
public:
    QString FileName;
    QString Description;
    QImage Photograph; ///< null when the file has none or it cannot be decoded
    std::vector<TVMeasurementObject> Series;

    /// Empties the project, then reads the file: element names in any case, empty-element
    /// tags as their long form, numbers with "." or "," as decimal separator whatever the
    /// locale. A measurement that is not a number ends the reading there (SDAQBadNumber with
    /// its line); what came before stays. A photograph that is not base64 or not a JPEG
    /// picture is left out with a warning.
    TReadResult Load(const QString& fileName);
    TReadResult LoadBytes(const QByteArray& bytes, const QString& fileName);
    void Clear();
};

/// A record of a series: keycode, species, location, sapwood and pith from the series, the
/// header line "Import_SDAQ " + fileName; per ring the ring width, or for a density series
/// earlywood + latewood with the ratio earlywood / latewood (0 when the latewood is 0); ring
/// information only with ringInfos. SDAQBadValue when a ring cannot be held (the record then
/// has no rings).
TReadResult SeriesToRecord(const TVMeasurementObject& series, const QString& fileName,
                           bool ringInfos, TRecord& record);

/// The records of every series of a file (r4tool reads them so).
TReadResult ReadSDAQFile(const QString& fileName, TRecordList& records);
