// SKEODAQ project files: PROJECTDATA, SERIES and MEASUREMENT elements and the photograph as
// base64 character data.
#include "formats/R4_SDAQ.h"
#include "model/R4_Objects.h"
#include "model/R4_Xml.h"
#include "platform/R4_Jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// The comparison ignores case, so TRUE, True and true all count. Anything else, an absent
// attribute included, is false.
bool IsTrue(QStringView text) {
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

/// A number with either decimal separator; false for anything else, infinities included.
bool ReadNumber(QStringView text, double& value) {
    return R4Xml::ParseReal(text, value) && std::isfinite(value);
}

// Reads the XML in one pass, filling Project as elements arrive and gathering the photograph's
// base64 text until Finish decodes it. FileName refers to the string handed in by LoadBytes, the
// project's own FileName, which outlives the reader.
class TSDAQReader {
public:
    TSDAQReader(TVProject& project, const QString& fileName)
        : Project(project), FileName(fileName) {}

    TReadResult Read(const QByteArray& bytes) {
        QXmlStreamReader xml(bytes);
        xml.setNamespaceProcessing(false);
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // Taken before the checks, so each failure reports the line of the token that caused
            // it.
            const int line = static_cast<int>(xml.lineNumber());
            if (R4Xml::IsRefusedToken(token)) {
                // This failure returns without Finish, so no photograph is decoded.
                return TReadResult::Failure(SDAQBadXml, FileName, line,
                                            QStringLiteral("a document type declaration"));
            }
            if (token == QXmlStreamReader::StartElement &&
                !StartElement(xml.name().toString().toUpper(), xml.attributes())) {
                // Finish still runs, so a photograph gathered before the bad measurement is
                // decoded, and the series read before it stay.
                return Finish(TReadResult::Failure(
                    SDAQBadNumber, FileName, line,
                    QStringLiteral("a measurement whose RW, EW or LW is not a number")));
            }
            // Only CDATA sections count as photograph text; plain character data such as
            // indentation is ignored.
            if (token == QXmlStreamReader::Characters && xml.isCDATA()) {
                Photograph.append(xml.text().toLatin1());
            }
        }
        // A malformed document ends the loop at its error, and everything parsed before it stays
        // in Project.
        if (xml.hasError()) {
            return Finish(TReadResult::Failure(
                SDAQBadXml, FileName, static_cast<int>(xml.lineNumber()), xml.errorString()));
        }
        return Finish(TReadResult());
    }

private:
    /// False when a measurement cannot be read.
    bool StartElement(const QString& name, const QXmlStreamAttributes& attributes) {
        if (name == QLatin1String("PROJECTDATA")) {
            Project.Description = attributes.value(QLatin1String("Description")).toString();
        } else if (name == QLatin1String("SERIES")) {
            // Each SERIES becomes the current series, and the measurements that follow are
            // appended to it.
            Project.Series.push_back(ReadSeries(attributes));
        } else if (name == QLatin1String("MEASUREMENT")) {
            return ReadMeasurement(attributes);
        }
        return true;
    }

    TVMeasurementObject ReadSeries(const QXmlStreamAttributes& attributes) const {
        TVMeasurementObject series;
        const auto text = [&attributes](const char* name) {
            return attributes.value(QLatin1String(name)).toString();
        };
        series.Name = text("Name");
        series.Description = text("Description");
        series.Density = IsTrue(attributes.value(QLatin1String("Density")));
        series.Species = text("Species");
        series.Location = text("Location");
        series.Mark = IsTrue(attributes.value(QLatin1String("Mark")));
        // The attribute is spelled so in every file.
        series.SapWood = R4Xml::ReadInt(attributes.value(QLatin1String("Sapwwod")), 0);
        series.FileName = FileName;
        return series;
    }

    bool ReadMeasurement(const QXmlStreamAttributes& attributes) {
        TVMeasurement ring;
        // All three widths must parse, even for a series whose Density flag leaves RW unused. The
        // first failure ends the reading.
        if (!ReadNumber(attributes.value(QLatin1String("RW")), ring.RW) ||
            !ReadNumber(attributes.value(QLatin1String("EW")), ring.EW) ||
            !ReadNumber(attributes.value(QLatin1String("LW")), ring.LW)) {
            return false;
        }
        ring.Info = attributes.value(QLatin1String("Info")).toString();
        // A measurement before the first series has no series to join.
        if (!Project.Series.empty()) {
            Project.Series.back().Measurements.push_back(ring);
        }
        return true;
    }

    /// Decodes the photograph gathered from the character data.
    TReadResult Finish(TReadResult result) {
        // Whitespace is removed first because the decoder is told to abort on errors, and line
        // breaks inside the base64 text would otherwise count as errors.
        Photograph.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        if (Photograph.isEmpty()) {
            return result;
        }
        const QByteArray::FromBase64Result jpeg = QByteArray::fromBase64Encoding(
            Photograph, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        // A decoding error leaves Photograph null, and the check below turns that into the base64
        // warning.
        if (jpeg) {
            Project.Photograph = DecodeJpeg(*jpeg);
        }
        if (Project.Photograph.isNull()) {
            result.Warnings.append(FileProblemText(
                FileName, 0,
                jpeg ? QStringLiteral("the photograph is not a JPEG picture that can be shown")
                     : QStringLiteral("the photograph is not base64 text")));
        }
        return result;
    }

    TVProject& Project;
    const QString& FileName;
    QByteArray Photograph;
};

} // namespace

void TVProject::Clear() {
    FileName.clear();
    Description.clear();
    Photograph = QImage();
    Series.clear();
}

TReadResult TVProject::LoadBytes(const QByteArray& bytes, const QString& fileName) {
    // LoadBytes clears the project itself, so it can be called directly on a project already in
    // use.
    Clear();
    FileName = fileName;
    return TSDAQReader(*this, FileName).Read(bytes);
}

TReadResult TVProject::Load(const QString& fileName) {
    Clear();
    QFile file(fileName);
    const QFileInfo info(fileName);
    // The size is checked before opening, so an oversized file is refused without being read; read
    // also stops at that many bytes.
    if (!info.isFile() || info.size() > MaxSDAQFileSize || !file.open(QIODevice::ReadOnly)) {
        return TReadResult::Failure(SDAQFileMissing, fileName, 0,
                                    QStringLiteral("the file cannot be read"));
    }
    return LoadBytes(file.read(MaxSDAQFileSize), fileName);
}

TReadResult SeriesToRecord(const TVMeasurementObject& series, const QString& fileName,
                           bool ringInfos, TRecord& record) {
    // Rings are cleared but the header line is appended, so a reused record gains one more header
    // line.
    record.ClearRings();
    record.Header.append(QStringLiteral("Import_SDAQ ") + fileName);
    record.Keycode = series.Name;
    record.Species = series.Species;
    record.Location = series.Location;
    record.SapWood = series.SapWood;
    record.Pith = series.Mark;
    record.ReserveRings(static_cast<int>(series.Measurements.size()));
    for (size_t i = 0; i < series.Measurements.size(); ++i) {
        const TVMeasurement& ring = series.Measurements[i];
        // For example, a density ring with EW 0.6 and LW 0.4 gives the value 1.0 and the ratio
        // 1.5. Without Density the value is RW and the ratio is 0.
        const double value = series.Density ? ring.EW + ring.LW : ring.RW;
        // A ring without latewood has no ratio to speak of.
        const double ratio = series.Density && ring.LW != 0 ? ring.EW / ring.LW : 0;
        try {
            record.AppendRing(value, value, ringInfos ? ring.Info : QString(), 1, 1, ratio);
        } catch (const ERangeError&) {
            record.ClearRings();
            // Ring numbers in the message count from 1.
            return TReadResult::Failure(
                SDAQBadValue, fileName, 0,
                QStringLiteral("series %1, ring %2: a value outside the range a record can hold")
                    .arg(series.Name)
                    .arg(i + 1));
        }
    }
    UpdateStatistics(record);
    return TReadResult();
}

TReadResult ReadSDAQFile(const QString& fileName, TRecordList& records) {
    TVProject project;
    // The load result is returned even when it is a failure, and the series read before that
    // failure are still converted.
    TReadResult result = project.Load(fileName);
    for (const TVMeasurementObject& series : project.Series) {
        auto record = std::make_unique<TRecord>();
        const TReadResult built = SeriesToRecord(series, fileName, true, *record);
        if (built.Ok()) {
            // A series that cannot be converted is left out, and its failure text becomes a
            // warning of the whole read.
            records.push_back(std::move(record));
        } else {
            result.Warnings.append(built.Text());
        }
    }
    return result;
}
