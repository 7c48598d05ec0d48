// Reading and writing exchange files of the size laboratories exchange: 310 series of 450
// rings, about 1 MB as a Tucson ring-width file and 1.4 MB as a Heidelberg file.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int SeriesCount = 310;
constexpr int RingsPerSeries = 450;

TRecordList MakeSeries() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(5, 900);
    std::uniform_int_distribution<int> start(1500, 1700);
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
        WriteHeidelbergRecord(record.get(), &lines, true, false);
    }
    return lines;
}

struct TBenchFile {
    QTemporaryDir Folder;
    QString Name = Folder.filePath(QStringLiteral("bench.rwl"));
    QString HeidelbergName = Folder.filePath(QStringLiteral("bench.fh"));
    TRecordList Records = MakeSeries();
    TBenchFile() {
        WriteTextLines(Name, WriteAll(Records));
        WriteTextLines(HeidelbergName, WriteAllHeidelberg(Records));
    }
};

TBenchFile& BenchFile() {
    static TBenchFile file;
    return file;
}

void BM_ReadTucson(benchmark::State& state) {
    const TBenchFile& file = BenchFile();
    for (auto _ : state) {
        TRecordList records;
        const TReadResult result = ReadTucsonRingFile(file.Name, TTucsonOptions(), records);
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
        const TReadResult result = ReadHeidelbergFile(file.HeidelbergName, records);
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
