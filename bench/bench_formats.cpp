// Reading and writing exchange files of the size laboratories exchange: 310 series of 450
// rings, about 1 MB as a Tucson ring-width file and 1.4 MB as a Heidelberg file; the same
// series over 4 600 years with BC years, with LF line ends as well as CR LF; a Tucson
// chronology file of 1 MB; and the ring-width file read as if it were a chronology.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int SeriesCount = 310;
constexpr int RingsPerSeries = 450;
constexpr int Chronologies = 100;
constexpr int DecadesPerChronology = 125;

TRecordList MakeSeries(int firstStart, int lastStart) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(5, 900);
    std::uniform_int_distribution<int> start(firstStart, lastStart);
    TRecordList records;
    for (int s = 0; s < SeriesCount; ++s) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = MakeTucsonId(QStringLiteral("BEN"), s);
        record->Offset = start(random);
        for (int i = 0; i < RingsPerSeries; ++i) {
            const double value = width(random);
            record->AppendRing(value, value);
        }
        records.push_back(std::move(record));
    }
    return records;
}

QStringList WriteAll(const TRecordList& records) {
    QStringList lines;
    for (const auto& record : records) {
        WriteTucsonRecord(*record, record->Keycode, lines);
    }
    return lines;
}

QStringList WriteAllHeidelberg(const TRecordList& records) {
    QStringList lines;
    for (const auto& record : records) {
        WriteHeidelbergRecord(record.get(), &lines, false, true, false);
    }
    return lines;
}

/// Chronologies of three header lines and decade lines of ten index and depth entries.
QStringList ChronologyFileLines() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> index(300, 1800);
    QStringList lines;
    for (int c = 0; c < Chronologies; ++c) {
        const QString id = MakeTucsonId(QStringLiteral("CRN"), c);
        lines << id + QStringLiteral(" 1 Site") << id + QStringLiteral(" 2 Country")
              << id + QStringLiteral(" 3 Investigator");
        for (int d = 0; d < DecadesPerChronology; ++d) {
            // Fields filled to their last column, as chronology files have them.
            QString line = id + QString::number(700 + 10 * d).rightJustified(4);
            for (int j = 0; j < 10; ++j) {
                line += QString::number(index(random)).rightJustified(4) +
                        QString::number(1 + d % 60).rightJustified(3);
            }
            lines.append(line);
        }
    }
    return lines;
}

/// The file with LF line ends in place of CR LF.
void WriteWithLineFeeds(const QString& name, const QStringList& lines) {
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
    }
}

struct TBenchFile {
    QTemporaryDir Folder;
    QString Name = Folder.filePath(QStringLiteral("bench.rwl"));
    QString HeidelbergName = Folder.filePath(QStringLiteral("bench.fh"));
    QString BcName = Folder.filePath(QStringLiteral("bc.rwl"));
    QString BcLineFeedName = Folder.filePath(QStringLiteral("bc-lf.rwl"));
    QString ChronologyName = Folder.filePath(QStringLiteral("bench.crn"));
    TRecordList Records = MakeSeries(1500, 1700);
    TBenchFile() {
        WriteTextLines(Name, WriteAll(Records));
        WriteTextLines(HeidelbergName, WriteAllHeidelberg(Records));
        const QStringList bc = WriteAll(MakeSeries(-2600, 2000 - RingsPerSeries));
        WriteTextLines(BcName, bc);
        WriteWithLineFeeds(BcLineFeedName, bc);
        WriteTextLines(ChronologyName, ChronologyFileLines());
    }
};

TBenchFile& BenchFile() {
    static TBenchFile file;
    return file;
}

/// Reads a file the way r4tool and the program do: its kind found from its lines.
void ReadAsFound(benchmark::State& state, const QString& name, TRecordFileKind expected,
                 size_t count) {
    for (auto _ : state) {
        TRecordList records;
        TRecordFileKind kind = TRecordFileKind::Unknown;
        const TReadResult result = ReadRecordFile(name, TReadOptions(), records, &kind);
        if (!result.Ok() || kind != expected || records.size() != count) {
            state.SkipWithError("the file did not read as its kind");
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(name).size());
}

void BM_ReadTucsonBcYears(benchmark::State& state) {
    ReadAsFound(state, BenchFile().BcName, TRecordFileKind::TucsonRings, SeriesCount);
}
BENCHMARK(BM_ReadTucsonBcYears)->Unit(benchmark::kMillisecond);

void BM_ReadTucsonBcYearsLineFeeds(benchmark::State& state) {
    ReadAsFound(state, BenchFile().BcLineFeedName, TRecordFileKind::TucsonRings, SeriesCount);
}
BENCHMARK(BM_ReadTucsonBcYearsLineFeeds)->Unit(benchmark::kMillisecond);

void BM_ReadTucsonChronologies(benchmark::State& state) {
    ReadAsFound(state, BenchFile().ChronologyName, TRecordFileKind::TucsonChronology, Chronologies);
}
BENCHMARK(BM_ReadTucsonChronologies)->Unit(benchmark::kMillisecond);

/// A ring-width file forced through the chronology reader, as the import dialog can ask.
void BM_ReadRingWidthsAsChronologies(benchmark::State& state) {
    const QString& name = BenchFile().BcName;
    for (auto _ : state) {
        TRecordList records;
        benchmark::DoNotOptimize(ReadTucsonChronologyFile(name, true, TReadOptions(), records));
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(name).size());
}
BENCHMARK(BM_ReadRingWidthsAsChronologies)->Unit(benchmark::kMillisecond);

/// Decoding and splitting alone, CR LF against LF.
void BM_DecodeText(benchmark::State& state) {
    const QString& name = state.range(0) ? BenchFile().BcName : BenchFile().BcLineFeedName;
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        TTextLines text = DecodeText(bytes);
        benchmark::DoNotOptimize(text.Lines.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeText)->Arg(1)->Arg(0)->ArgName("crlf")->Unit(benchmark::kMillisecond);

void BM_ReadTucson(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    for (auto _ : state) {
        TRecordList records;
        const TReadResult result =
            ReadTucsonRingFile(file.Name, TTucsonOptions(), TReadOptions(), records);
        if (!result.Ok() || records.size() != SeriesCount) {
            state.SkipWithError("the file did not read back");
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file.Name).size());
}
BENCHMARK(BM_ReadTucson)->Unit(benchmark::kMillisecond);

void BM_WriteTucson(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    const QString name = file.Folder.filePath(QStringLiteral("out.rwl"));
    for (auto _ : state) {
        if (!WriteTextLines(name, WriteAll(file.Records))) {
            state.SkipWithError("cannot write");
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file.Name).size());
}
BENCHMARK(BM_WriteTucson)->Unit(benchmark::kMillisecond);

void BM_ReadHeidelberg(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    for (auto _ : state) {
        TRecordList records;
        const TReadResult result = ReadHeidelbergFile(file.HeidelbergName, TReadOptions(), records);
        if (!result.Ok() || records.size() != SeriesCount) {
            state.SkipWithError("the file did not read back");
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file.HeidelbergName).size());
}
BENCHMARK(BM_ReadHeidelberg)->Unit(benchmark::kMillisecond);

void BM_WriteHeidelberg(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    const QString name = file.Folder.filePath(QStringLiteral("out.fh"));
    for (auto _ : state) {
        if (!WriteTextLines(name, WriteAllHeidelberg(file.Records))) {
            state.SkipWithError("cannot write");
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file.HeidelbergName).size());
}
BENCHMARK(BM_WriteHeidelberg)->Unit(benchmark::kMillisecond);

} // namespace
