/*
 * Builds the cross-dating report. Every reference is paired with every sample that is not the same
 * record, and each pair is compared either at the sample's current position or at the best end
 * years a full scan finds; rows that pass the thresholds become table lines. Worker threads take
 * pair indices from a shared atomic counter and put their rows into TPairResults. The calling
 * thread collects them strictly in pair order, calls the progress and cancel hooks about every 25
 * ms and hands each pair's rows to a receive callback. The report is a list of lines, each marked
 * as text or table, that TextLines or FillSheet turn into plain text or spreadsheet cells.
 * Separate functions keep the stored lists of report columns consistent with the known item ids.
 */
#include "analysis/R4_XDate.h"

#include "analysis/R4_Sync.h"
#include "formats/R4_Sheet.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <QLocale>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Ids passed to LoadText. TextFunctions, TextReportItems and TextRecordInfos are bases to which an
// index is added.
enum : int {
    TextPithPresent = 33513,
    TextNoPith = 33514,
    TextReferences = 35515,
    TextSamples = 35516,
    TextFunctions = 35506, ///< the three function texts follow each other
    TextAnd = 35523,
    TextOr = 35524,
    TextRecords = 35542,
    TextAborted = 35543,
    TextReportCreated = 35560,
    TextMethodApplied = 35561,
    TextBest = 35562,
    TextValuesDisplayed = 35563,
    TextThresholds = 35564,
    TextCombined = 35565,
    TextNoThresholds = 35566,
    TextReportItems = 35600, ///< ids 0..9; the slot item is the slot test's long name
    TextRecordInfos = 35620, ///< ids 0..12
};

/// How often the calling thread takes the finished pairs and lets its window process messages.
constexpr std::chrono::milliseconds ProgressInterval(25);
// Header lines are padded to HeaderWidth - 1 characters and closed by '*', and the rules are
// HeaderWidth stars.
constexpr int HeaderWidth = 80;
constexpr int ThresholdEntryWidth = 10;

// The default locale with group separators switched off, so numbers are written without them, and
// FillSheet's parse does not accept text that contains one.
QLocale NumberLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

/// At most 3 significant digits, fixed or scientific notation as is shorter, no trailing
/// zeros.
QString GeneralText(double value) {
    // Minus zero compares equal to zero; assigning 0 replaces it with plus zero.
    if (value == 0) {
        value = 0; // no "-0"
    }
    // For example, 4.56789 gives "4.57" and 72.0 gives "72".
    return NumberLocale().toString(value, 'G', 3);
}

/// Rounded to 4 significant digits and shown with 3 decimals; scientific notation when more
/// than 4 digits would stand before the separator.
QString FixedText(double value) {
    // NaN and infinities skip the rounding, where the logarithm would be undefined.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    if (value == 0) {
        return NumberLocale().toString(0.0, 'f', 3);
    }
    // The magnitude is the power of ten of the leading digit, and scale keeps four significant
    // digits. For example, 12.3456: magnitude 1, scale 100, 1234.56 rounds to 1235, which gives
    // "12.350". And 0.0123456: magnitude -2, scale 100000, which gives "0.012".
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const double scale = std::pow(10.0, 3 - magnitude);
    const double rounded = std::nearbyint(value * scale) / scale;
    // Rounding can carry into a new digit: 9999.6 has magnitude 3, rounds to 10000 and is
    // therefore written in scientific notation.
    if (std::fabs(rounded) >= 10000) {
        return NumberLocale().toString(value, 'E', 3);
    }
    return NumberLocale().toString(rounded, 'f', 3);
}

QString ThresholdText(double value) {
    // Up to six significant digits, so a threshold such as 4.0 appears as "4".
    return NumberLocale().toString(value, 'g', 6);
}

QString SampleEndYearText(const TXDateComparison& row) {
    return QString::number(DisplayYear(row.SampleEndYear));
}

} // namespace

TXDateFunction XDateFunctionOf(int index) {
    // Index 1 gives best matches, 2 the plain list; any other value, also 0 or out of range, gives
    // check positions.
    return index == 1   ? TXDateFunction::BestMatches
           : index == 2 ? TXDateFunction::PlainList
                        : TXDateFunction::CheckPositions;
}

QString XDateFunctionText(TXDateFunction function) {
    // The function's enum value is added to the first function text's id, so consecutive enum
    // values select consecutive texts.
    return LoadText(TextFunctions + static_cast<int>(function));
}

// ---------------------------------------------------------------------------------------------
// Items

QString ReportItemText(int id, TSlotTest slot) {
    // The last id is named after the slot test; all other ids load their text by offset.
    return id == ReportItemCount - 1 ? SlotTestLongName(slot) : LoadText(TextReportItems + id);
}

QString ReportItemHeader(int id, TSlotTest slot) {
    static const char* const headers[] = {"Sample", "Reference", "DateS", "DateR", "Ol",
                                          "Gl",     "SL",        "GlSig", "TBP",   "THO"};
    if (id == ReportItemCount - 1) {
        return SlotTestShortName(slot);
    }
    // Ids outside 0 .. ReportItemCount - 1 give an empty header.
    return id >= 0 && id < ReportItemCount - 1 ? QString::fromLatin1(headers[id]) : QString();
}

QString RecordInfoText(int id) {
    return LoadText(TextRecordInfos + id);
}

namespace {

using TItemText = std::function<QString(int id)>;

/// The entries with known ids not seen before, their texts made anew.
std::vector<TCrossDatingItem> KnownItems(const std::vector<TCrossDatingItem>& stored, int count,
                                         const TItemText& text, std::set<int>& seen) {
    std::vector<TCrossDatingItem> items;
    for (const TCrossDatingItem& item : stored) {
        // Ids at or above count are dropped. The shared seen set also drops an id repeated in the
        // same list or in the other list, and the stored order is kept.
        if (item.Id < count && seen.insert(item.Id).second) {
            items.push_back({text(item.Id), item.Id});
        }
    }
    return items;
}

void NormaliseLists(std::vector<TCrossDatingItem>& available,
                    std::vector<TCrossDatingItem>& selected, int count,
                    const std::vector<int>& initiallySelected, const TItemText& text) {
    std::set<int> seen;
    // The selected list is filtered first, so an id found in both lists stays selected.
    selected = KnownItems(selected, count, text, seen);
    available = KnownItems(available, count, text, seen);
    // Only when neither list keeps any known id are the defaults selected.
    if (selected.empty() && available.empty()) {
        for (int id : initiallySelected) {
            selected.push_back({text(id), static_cast<std::uint16_t>(id)});
            seen.insert(id);
        }
    }
    // An item that no list holds (a list stored by an older program) is offered again.
    for (int id = 0; id < count; ++id) {
        if (!seen.count(id)) {
            available.push_back({text(id), static_cast<std::uint16_t>(id)});
        }
    }
}

} // namespace

void NormaliseItemLists(TCrossDatingSettings& xdate, TSlotTest slot) {
    // The default selection leaves out ids 7 and 10, which therefore start in the available list.
    NormaliseLists(xdate.AvailableItems, xdate.SelectedItems, ReportItemCount,
                   {0, 1, 2, 3, 4, 5, 6, 8, 9},
                   [slot](int id) { return ReportItemText(id, slot); });
    NormaliseLists(xdate.AvailableRingInfos, xdate.SelectedRingInfos, RecordInfoItemCount,
                   {0, 1, 2, 3, 4, 5}, RecordInfoText);
}

// ---------------------------------------------------------------------------------------------
// Comparisons

TXDateThresholds XDateThresholdsFromSettings(const TSettings& settings) {
    TXDateThresholds thresholds;
    thresholds.Overlap = settings.StatisticsThresholdOlap;
    thresholds.BP = settings.StatisticsThresholdBP;
    thresholds.HO = settings.StatisticsThresholdHO;
    thresholds.GL = settings.StatisticsThresholdGL;
    thresholds.GlSig = settings.StatisticsThresholdGL;
    // The slot threshold is picked from a per-test array by the slot test the settings select.
    thresholds.Slot =
        settings.StatisticsThresholdSlot[static_cast<size_t>(SlotTestOf(settings.SlotTest))];
    return thresholds;
}

TSeriesView TXDateSeries::ViewAt(qint64 offset) const {
    TSeriesView view;
    // The view carries the series' own values and bounds but any offset, so a comparison can place
    // the sample anywhere without changing the series.
    view.Values = Values;
    view.Offset = offset;
    view.FirstIndex = FirstIndex;
    view.EndIndex = EndIndex;
    view.Chrono = Chrono;
    view.Signatures = Signatures;
    return view;
}

TXDateSeries XDateSeriesOf(const TRecord& record) {
    const TSeriesView view = SeriesView(record);
    TXDateSeries series;
    series.Keycode = record.Keycode;
    // Values and signatures are copied into the series' vectors, so the comparisons read only the
    // series, not the record.
    series.Values.assign(view.Values.begin(), view.Values.end());
    series.Signatures.assign(view.Signatures.begin(), view.Signatures.end());
    series.Offset = record.Offset;
    series.FirstIndex = view.FirstIndex;
    series.EndIndex = view.EndIndex;
    series.Chrono = view.Chrono;
    return series;
}

bool PassesXDateThresholds(const TXDateThresholds& thresholds, const TXDateComparison& row) {
    if (!thresholds.Use) {
        return true;
    }
    const TTTestResult& t = row.Result.TTest;
    const TGleichlaufResult& g = row.Result.Gleichlauf;
    struct TTest {
        bool Checked;
        double Value;
        double Limit;
    };
    const TTest tests[] = {
        {thresholds.UseBP, t.TBP, thresholds.BP},
        {thresholds.UseHO, t.THO, thresholds.HO},
        {thresholds.UseGL, g.Gleichlauf, thresholds.GL},
        {thresholds.UseGlSig, g.PointerGleichlauf, thresholds.GlSig},
        {thresholds.UseSlot, row.Result.Slot, thresholds.Slot},
        {thresholds.UseOverlap, static_cast<double>(g.Overlap), thresholds.Overlap},
    };
    // And: every enabled test needs value >= limit, and no enabled test passes everything. Or: at
    // least one enabled test must be strictly above its limit, and no enabled test passes nothing.
    // For example, TBP 4.0 against limit 4.0 passes under And but not under Or.
    if (thresholds.Logic == TXDateLogic::And) {
        return std::all_of(std::begin(tests), std::end(tests), [](const TTest& test) {
            return !test.Checked || test.Value >= test.Limit;
        });
    }
    return std::any_of(std::begin(tests), std::end(tests),
                       [](const TTest& test) { return test.Checked && test.Value > test.Limit; });
}

// The pairs are ordered by reference, then sample, and hold indices into both lists. For example,
// 2 references and 3 samples, one of them also a reference, give 5 pairs.
std::vector<TXDatePair> XDatePairs(const std::vector<const TRecord*>& references,
                                   const std::vector<const TRecord*>& samples) {
    std::vector<TXDatePair> pairs;
    for (size_t r = 0; r < references.size(); ++r) {
        for (size_t s = 0; s < samples.size(); ++s) {
            if (references[r] != samples[s]) {
                pairs.push_back({static_cast<int>(r), static_cast<int>(s)});
            }
        }
    }
    return pairs;
}

namespace {

TXDateComparison CompareAtEndYear(const TXDatePair& pair, const TXDateSeries& reference,
                                  const TXDateSeries& sample, qint64 endYear,
                                  const TScanOptions& scan) {
    TXDateComparison row;
    row.Reference = pair.Reference;
    row.Sample = pair.Sample;
    row.SampleEndYear = static_cast<qint32>(endYear);
    // For example, end year 1950 with a sample of length 120 gives offset 1831; the reference
    // stays at its own offset.
    const qint64 offset = endYear - sample.Length() + 1;
    row.Result = ComparePair(sample.ViewAt(offset), reference.ViewAt(reference.Offset),
                             scan.Compare, scan.Slot);
    return row;
}

/// The first rows of the pair's scan in the synchronisation list's order. Only those are
/// kept while the scan runs: a pair has thousands of positions and asks for ten at most.
std::vector<TCandidateRow> BestRows(const TPreparedSeries& preparedReference,
                                    const TPreparedSeries& preparedSample,
                                    const TXDateRunOptions& options,
                                    const std::function<bool()>& stop) {
    // A negative BestCount counts as 0, so keep discards every row.
    const auto count = static_cast<size_t>(std::max(options.BestCount, 0));
    const auto before = [&options](const TCandidateRow& a, const TCandidateRow& b) {
        return CompareCandidates(a, b, options.SortKey) < 0;
    };
    std::vector<TCandidateRow> rows;
    rows.reserve(count + 1);
    const auto keep = [&](const TCandidateRow& row) {
        // A full list takes a row only if it sorts before the current last one.
        if (count == 0 || (rows.size() == count && !before(row, rows.back()))) {
            return;
        }
        // upper_bound places a new row after those that compare equal, so equal rows keep their
        // arrival order. With count 3, a fourth better row is inserted and the worst is popped.
        rows.insert(std::upper_bound(rows.begin(), rows.end(), row, before), row);
        if (rows.size() > count) {
            rows.pop_back();
        }
    };
    // The stop callback can end the scan early, and the rows then cover only the positions seen.
    ScanSeries(preparedSample, preparedReference, options.Scan, keep, stop);
    return rows;
}

} // namespace

std::vector<TXDateComparison>
ComparePairForReport(const TXDatePair& pair, const TXDateSeries& reference,
                     const TXDateSeries& sample, const TPreparedSeries& preparedReference,
                     const TPreparedSeries& preparedSample, const TXDateRunOptions& options,
                     const std::function<bool()>& stop) {
    std::vector<qint64> endYears;
    // Best matches give one comparison per best row. The other functions give one comparison at
    // the sample's current end year: for example, offset 1801 and length 100 give 1900.
    if (options.Function == TXDateFunction::BestMatches) {
        // The list shows each end year by the year display rule and the window reads it back
        // to the internal axis: the round trip gives the row's own end year.
        for (const TCandidateRow& row :
             BestRows(preparedReference, preparedSample, options, stop)) {
            endYears.push_back(row.EndYear);
        }
    } else {
        // The sum is taken in 64 bits, so a large offset plus the length cannot overflow an int.
        endYears.push_back(qint64{sample.Offset} + sample.Length() - 1);
    }
    std::vector<TXDateComparison> comparisons;
    for (qint64 endYear : endYears) {
        TXDateComparison row = CompareAtEndYear(pair, reference, sample, endYear, options.Scan);
        // The threshold filter comes after the best rows are chosen, so a pair can show fewer rows
        // than BestCount, or none.
        if (PassesXDateThresholds(options.Thresholds, row)) {
            comparisons.push_back(std::move(row));
        }
    }
    return comparisons;
}

namespace {

/// The series prepared for the scans of "Find best matches"; nothing for the other functions.
std::vector<TPreparedSeries> PrepareAll(const std::vector<TXDateSeries>& series,
                                        const TXDateRunOptions& options) {
    // For the other functions the list is empty, and RunXDatePairs passes a shared unprepared
    // series in its place.
    std::vector<TPreparedSeries> prepared(
        options.Function == TXDateFunction::BestMatches ? series.size() : 0);
    for (size_t i = 0; i < prepared.size(); ++i) {
        prepared[i].Prepare(series[i].ViewAt(series[i].Offset), options.Scan.Compare);
    }
    return prepared;
}

/// The pairs handed from the worker threads to the calling thread in pair order.
class TPairResults {
public:
    explicit TPairResults(size_t count) : Rows(count), Ready(count, 0) {}

    // The store is made under the lock; the waiting thread is notified after the lock is released.
    void Put(size_t pair, std::vector<TXDateComparison> rows) {
        {
            const std::lock_guard lock(Mutex);
            Rows[pair] = std::move(rows);
            Ready[pair] = 1;
        }
        Changed.notify_one();
    }
    /// Waits up to timeout for the next pair in order; then moves out every finished pair from
    /// next on.
    std::vector<std::vector<TXDateComparison>> TakeInOrder(size_t next,
                                                           std::chrono::milliseconds timeout) {
        std::unique_lock lock(Mutex);
        // The predicate also returns when next lies past the end. Only a contiguous run of
        // finished pairs starting at next is taken, so order is kept. For example, with pairs 0, 1
        // and 3 ready, next 0 takes 0 and 1, and 3 waits for 2.
        Changed.wait_for(lock, timeout, [&] { return next >= Ready.size() || Ready[next]; });
        std::vector<std::vector<TXDateComparison>> taken;
        for (size_t i = next; i < Ready.size() && Ready[i]; ++i) {
            taken.push_back(std::move(Rows[i]));
        }
        return taken;
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<std::vector<TXDateComparison>> Rows;
    std::vector<char> Ready;
};

} // namespace

bool RunXDatePairs(const std::vector<TXDateSeries>& references,
                   const std::vector<TXDateSeries>& samples, const std::vector<TXDatePair>& pairs,
                   const TXDateRunOptions& options,
                   const std::function<void(int pair, std::vector<TXDateComparison>&)>& receive,
                   const TXDateHooks& hooks) {
    const std::vector<TPreparedSeries> preparedReferences = PrepareAll(references, options);
    const std::vector<TPreparedSeries> preparedSamples = PrepareAll(samples, options);
    // One empty prepared series, used only when no series were prepared; only the best-match scan
    // reads prepared series.
    static const TPreparedSeries unprepared;
    TPairResults results(pairs.size());
    std::atomic<bool> stop = false;
    std::atomic<size_t> nextPair = 0;
    const auto stopAsked = [&stop] { return stop.load(std::memory_order_relaxed); };
    const auto work = [&] {
        // The atomic post-increment hands each pair index to exactly one thread. Indices past the
        // end just end the loop.
        for (size_t i = nextPair++; i < pairs.size() && !stopAsked(); i = nextPair++) {
            const TXDatePair& pair = pairs[i];
            const auto r = static_cast<size_t>(pair.Reference);
            const auto s = static_cast<size_t>(pair.Sample);
            std::vector<TXDateComparison> rows = ComparePairForReport(
                pair, references[r], samples[s],
                preparedReferences.empty() ? unprepared : preparedReferences[r],
                preparedSamples.empty() ? unprepared : preparedSamples[s], options, stopAsked);
            // A scan stopped midway has an incomplete result, so nothing is stored for it.
            if (!stopAsked()) { // a stopped scan has not seen every position
                results.Put(i, std::move(rows));
            }
        }
    };
    // At least one thread per pair is never needed, and at least one thread is used when there are
    // pairs. With no pairs no thread starts, the loop is skipped and the run counts as completed.
    const size_t threadCount =
        std::min(pairs.size(), static_cast<size_t>(std::max(1, QThread::idealThreadCount())));
    std::vector<std::jthread> workers;
    for (size_t i = 0; i < threadCount; ++i) {
        workers.emplace_back(work);
    }
    size_t delivered = 0;
    // Starting one interval back makes the first pass report progress and check for cancellation
    // at once.
    auto lastProgress = std::chrono::steady_clock::now() - ProgressInterval;
    bool cancelled = false;
    while (delivered < pairs.size()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress >= ProgressInterval) {
            lastProgress = now;
            if (hooks.Progress) {
                hooks.Progress(static_cast<int>(delivered), static_cast<int>(pairs.size()));
            }
            // Cancellation is checked only on progress passes. Leaving the loop abandons the pairs
            // not yet delivered.
            if (hooks.Cancelled && hooks.Cancelled()) {
                cancelled = true;
                break;
            }
        }
        // receive runs on the calling thread, in pair order, with the index of the pair it gets.
        for (std::vector<TXDateComparison>& rows :
             results.TakeInOrder(delivered, ProgressInterval)) {
            receive(static_cast<int>(delivered++), rows);
        }
    }
    // The stop flag must be set before joining: running scans see it through stopAsked and return,
    // and no worker starts another pair, so the joins do not wait for the whole list.
    stop = true;
    workers.clear(); // joins
    return !cancelled;
}

// ---------------------------------------------------------------------------------------------
// The report

TXDateReportOptions XDateReportOptions(const TCrossDatingSettings& xdate,
                                       const TXDateThresholds& thresholds) {
    TXDateReportOptions options;
    options.Function = XDateFunctionOf(xdate.Algorithm);
    // For example, a stored count of 0 becomes 1, and 25 becomes 10.
    options.BestCount = std::clamp(xdate.BestValueCount, 1, 10);
    options.Thresholds = thresholds;
    options.WriteHeader = xdate.WriteHeader;
    options.WriteRecordList = xdate.WriteRecordList;
    for (const TCrossDatingItem& item : xdate.SelectedItems) {
        options.ReportItems.push_back(item.Id);
    }
    for (const TCrossDatingItem& item : xdate.SelectedRingInfos) {
        options.RecordInfoItems.push_back(item.Id);
    }
    options.Scan = ScanOptionsFromSettings();
    // The program-wide sort key of the synchronisation list, so best matches are ranked the way
    // that list ranks them.
    options.SortKey = SyncSortKey();
    options.Created = QDateTime::currentDateTime();
    return options;
}

QStringList TXDateReport::TextLines() const {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(Lines.size()));
    for (const TXDateLine& line : Lines) {
        lines.append(line.Text);
    }
    return lines;
}

void TXDateReport::FillSheet(TSheet& sheet) const {
    sheet.Clear();
    const QLocale locale = NumberLocale();
    // Text lines fill column 1 of their row; an empty text line still takes a row, which leaves it
    // blank.
    int row = 1;
    for (const TXDateLine& line : Lines) {
        if (!line.Table) {
            if (!line.Text.isEmpty()) {
                sheet.SetText(row, 1, line.Text);
            }
            ++row;
            continue;
        }
        // Each piece that a tab ends is a cell; what follows the last tab is not.
        const QStringList pieces = line.Text.split(QLatin1Char('\t'));
        // TableText ends every cell with a tab, so the last piece is empty and skipped. For
        // example, "A\t1.5\t" gives text A in column 1 and the number 1.5 in column 2. A keycode
        // that parses as a number becomes a number cell.
        for (int column = 1; column < pieces.size(); ++column) {
            const QString& piece = pieces[column - 1];
            bool isNumber = false;
            const double number = locale.toDouble(piece, &isNumber);
            if (isNumber) {
                sheet.SetNumber(row, column, number);
            } else if (!piece.isEmpty()) {
                sheet.SetText(row, column, piece);
            }
        }
        ++row;
    }
}

QStringList XDateHeaderLines(const TXDateReportOptions& options) {
    const auto framed = [](const QString& text) {
        // A text longer than the frame is not cut, so its star moves further right.
        return text.leftJustified(HeaderWidth - 1) + QLatin1Char('*');
    };
    const QString rule(HeaderWidth, QLatin1Char('*'));
    QString method = LoadText(TextMethodApplied) + XDateFunctionText(options.Function);
    if (options.Function == TXDateFunction::BestMatches) {
        method +=
            LoadText(TextBest) + QString::number(options.BestCount) + LoadText(TextValuesDisplayed);
    }
    const TXDateThresholds& thresholds = options.Thresholds;
    QString combination = LoadText(TextThresholds);
    QString checked = QStringLiteral("* ");
    if (thresholds.Use) {
        combination += LoadText(thresholds.Logic == TXDateLogic::And ? TextAnd : TextOr) +
                       LoadText(TextCombined);
        // Each enabled threshold becomes a label and value padded to ThresholdEntryWidth
        // characters, for example " TBP: 4" plus trailing spaces.
        const std::pair<bool, std::pair<const char*, double>> entries[] = {
            {thresholds.UseBP, {" TBP: ", thresholds.BP}},
            {thresholds.UseHO, {" THO: ", thresholds.HO}},
            {thresholds.UseGL, {" GL: ", thresholds.GL}},
            {thresholds.UseGlSig, {" GlSig: ", thresholds.GlSig}},
            {thresholds.UseSlot, {" DI: ", thresholds.Slot}},
            {thresholds.UseOverlap, {" OL: ", thresholds.Overlap}},
        };
        for (const auto& [isChecked, entry] : entries) {
            if (isChecked) {
                checked += (QString::fromLatin1(entry.first) + ThresholdText(entry.second))
                               .leftJustified(ThresholdEntryWidth);
            }
        }
    } else {
        // Without thresholds the text replaces the "* " prefix, and the combination line shows
        // only the threshold title.
        checked = LoadText(TextNoThresholds);
    }
    // Six lines: a rule, the creation time, the method, the combination, the enabled thresholds
    // and a closing rule.
    return {rule,
            framed(LoadText(TextReportCreated) +
                   QLocale().toString(options.Created, QLocale::ShortFormat)),
            framed(method),
            framed(combination),
            framed(checked),
            rule};
}

QString ReportItemValue(int id, const TXDateComparison& row,
                        const std::vector<TXDateSeries>& references,
                        const std::vector<TXDateSeries>& samples) {
    // row.Reference and row.Sample index the series lists in the order the pairs were built from.
    const TXDateSeries& reference = references[static_cast<size_t>(row.Reference)];
    const TTTestResult& t = row.Result.TTest;
    const TGleichlaufResult& g = row.Result.Gleichlauf;
    switch (id) {
    case 0:
        return samples[static_cast<size_t>(row.Sample)].Keycode;
    case 1:
        return reference.Keycode;
    case 2:
        return SampleEndYearText(row);
    case 3:
        // The reference's last year, converted to the display axis like the sample's end year in
        // case 2.
        return QString::number(DisplayYear(reference.Offset + reference.Length() - 1));
    case 4:
        return QString::number(g.Overlap);
    case 5:
        return GeneralText(g.Gleichlauf);
    case 6:
        return g.Significance;
    case 7:
        return QStringLiteral("n/c");
    case 8:
        return GeneralText(t.TBP);
    case 9:
        return GeneralText(t.THO);
    case 10:
        return GeneralText(row.Result.Slot);
    }
    // An unknown id gives an empty cell.
    return QString();
}

QString RecordInfoValue(int id, const TRecord& record) {
    switch (id) {
    case 0:
        return record.Keycode;
    case 1:
        return record.Location;
    case 2:
        return record.Species;
    case 3:
        return QString::number(record.Length());
    case 4:
        return QString::number(DisplayYear(record.Offset));
    case 5:
        return QString::number(DisplayYear(record.EndYear()));
    case 6:
        return QString::number(record.SapWood);
    case 7:
        return LoadText(record.Pith ? TextPithPresent : TextNoPith);
    case 8:
        // Each statistic item computes the record's statistics anew.
        return FixedText(ValueStatistics(record).MinValue);
    case 9:
        return FixedText(ValueStatistics(record).MaxValue);
    case 10:
        return FixedText(ValueStatistics(record).Mean);
    case 11:
        return FixedText(ValueStatistics(record).StdDev);
    case 12:
        return FixedText(MeanSensitivity(record));
    }
    return QString();
}

namespace {

/// Cells each followed by a tab.
QString TableText(const QStringList& cells) {
    // The last cell is followed by a tab as well, which FillSheet relies on. An empty list gives
    // an empty line, which becomes an empty row.
    QString text;
    for (const QString& cell : cells) {
        text += cell + QLatin1Char('\t');
    }
    return text;
}

class TReportWriter {
public:
    explicit TReportWriter(TXDateReport& report) : Report(report) {}
    void Text(const QString& text) { Report.Lines.push_back({text, false}); }
    void Table(const QStringList& cells) { Report.Lines.push_back({TableText(cells), true}); }

    // One header row of item names, then one row per record with the same items in the same order.
    void RecordList(const std::vector<const TRecord*>& records, const std::vector<int>& items) {
        QStringList header;
        for (int id : items) {
            header << RecordInfoText(id);
        }
        Table(header);
        for (const TRecord* record : records) {
            QStringList cells;
            for (int id : items) {
                cells << RecordInfoValue(id, *record);
            }
            Table(cells);
        }
    }

private:
    TXDateReport& Report;
};

std::vector<TXDateSeries> SeriesOf(const std::vector<const TRecord*>& records) {
    std::vector<TXDateSeries> series;
    series.reserve(records.size());
    for (const TRecord* record : records) {
        // The series keep the order of the records, so pair indices address both.
        series.push_back(XDateSeriesOf(*record));
    }
    return series;
}

void WriteComparisons(TReportWriter& writer, TXDateReport& report,
                      const std::vector<const TRecord*>& references,
                      const std::vector<const TRecord*>& samples,
                      const TXDateReportOptions& options, const TXDateHooks& hooks) {
    const TSlotTest slot = options.Scan.Slot;
    QStringList header;
    for (int id : options.ReportItems) {
        header << ReportItemHeader(id, slot);
    }
    writer.Text(QStringLiteral(" "));
    writer.Table(header);
    const std::vector<TXDateSeries> referenceSeries = SeriesOf(references);
    const std::vector<TXDateSeries> sampleSeries = SeriesOf(samples);
    TXDateRunOptions run;
    run.Function = options.Function;
    run.BestCount = options.BestCount;
    run.Scan = options.Scan;
    run.SortKey = options.SortKey;
    run.Thresholds = options.Thresholds;
    // The empty line follows every pair in best-match mode, even a pair with no passing rows.
    const bool spacer = options.Function == TXDateFunction::BestMatches && options.SpacerLine;
    const auto receive = [&](int, std::vector<TXDateComparison>& rows) {
        for (const TXDateComparison& row : rows) {
            QStringList cells;
            for (int id : options.ReportItems) {
                cells << ReportItemValue(id, row, referenceSeries, sampleSeries);
            }
            writer.Table(cells);
        }
        if (spacer) {
            writer.Text(QString());
        }
        // Counts the pairs delivered, so after a cancel it is the number finished in order.
        ++report.Pairs;
    };
    const std::vector<TXDatePair> pairs = XDatePairs(references, samples);
    // On cancellation the report is marked aborted and ends with the aborted text after the rows
    // delivered so far.
    if (!RunXDatePairs(referenceSeries, sampleSeries, pairs, run, receive, hooks)) {
        report.Aborted = true;
        writer.Text(LoadText(TextAborted));
    }
}

} // namespace

TXDateReport BuildXDateReport(const std::vector<const TRecord*>& references,
                              const std::vector<const TRecord*>& samples,
                              const TXDateReportOptions& options, const TXDateHooks& hooks) {
    TXDateReport report;
    TReportWriter writer(report);
    if (options.WriteHeader) {
        for (const QString& line : XDateHeaderLines(options)) {
            writer.Text(line);
        }
    }
    // The plain list writes only the references under the records title and makes no comparisons.
    const bool plain = options.Function == TXDateFunction::PlainList;
    if (options.WriteRecordList) {
        writer.Text(LoadText(plain ? TextRecords : TextReferences));
        writer.RecordList(references, options.RecordInfoItems);
        if (!plain) {
            writer.Text(LoadText(TextSamples));
            writer.RecordList(samples, options.RecordInfoItems);
        }
    }
    if (!plain) {
        WriteComparisons(writer, report, references, samples, options, hooks);
    }
    return report;
}
