#pragma once

#include <QString>
#include <array>
#include <cstdint>

/// Windows RGB colour value (0x00BBGGRR), as held in the model and in files.
using TColor = std::uint32_t;

/// The display and statistics settings that each project carries as its own copy and that
/// the program holds program-wide under the same names. One row per field, in the order in
/// which the project file writes them: X(kind, name, default read from a project file).
/// Kinds: INT, BOOL, REAL, TEXT; SLOTS is the array of ten dating-index thresholds
/// (attributes StatisticsThresholdSlot0..9), COLORS the colour table of thirty entries
/// (attributes Color0..29 in the project file, values Colors0..29 in the settings store).
#define R4_PROGRAM_SETTING_FIELDS(X)                                                               \
    X(INT, BarGraphX1, 0)                                                                          \
    X(INT, BarGraphY1, 0)                                                                          \
    X(INT, BarGraphX2, 100)                                                                        \
    X(INT, BarGraphY2, 100)                                                                        \
    X(BOOL, BarGraphMaximized, false)                                                              \
    X(BOOL, BarGraphBarsFilled, false)                                                             \
    X(BOOL, BarGraphAdaptFontSize, false)                                                          \
    X(BOOL, BarGraphUseFontColor, false)                                                           \
    X(BOOL, BarGraphFollowSample, false)                                                           \
    X(INT, BarGraphBarHeight, 5)                                                                   \
    X(INT, BarGraphBarSpace, 2)                                                                    \
    X(INT, BarGraphHZoom, 10)                                                                      \
    X(BOOL, BarGraphShowXOnly, false)                                                              \
    X(BOOL, BarGraphShowSelGroupOnly, false)                                                       \
    X(BOOL, BarGraphShowGleichlauf, false)                                                         \
    X(BOOL, BarGraphShowKeycodes, false)                                                           \
    X(BOOL, BarGraphShowDates, false)                                                              \
    X(TEXT, BarGraphFontName, QString())                                                           \
    X(INT, BarGraphFontSize, 8)                                                                    \
    X(INT, BarGraphFontColor, 0)                                                                   \
    X(INT, BarGraphAddGraphHeight, 0)                                                              \
    X(BOOL, BarGraphFontBold, false)                                                               \
    X(BOOL, BarGraphFontItalic, false)                                                             \
    X(INT, BarGraphTOffset, 0)                                                                     \
    X(BOOL, BarGraphDrawGrid, false)                                                               \
    X(BOOL, BarGraphShowSkeleton, false)                                                           \
    X(BOOL, BarGraphShowBelegung, false)                                                           \
    X(BOOL, BarGraphShowGroupRectangles, false)                                                    \
    X(BOOL, BarGraphGRDrawBars, false)                                                             \
    X(BOOL, BarGraphGRDrawGroupNames, false)                                                       \
    X(BOOL, BarGraphGRDrawLegende, false)                                                          \
    X(INT, YTGraphX1, 50)                                                                          \
    X(INT, YTGraphY1, 50)                                                                          \
    X(INT, YTGraphX2, 150)                                                                         \
    X(INT, YTGraphY2, 150)                                                                         \
    X(BOOL, YTGraphMaximized, false)                                                               \
    X(BOOL, YTGraphShowGleichlauf, false)                                                          \
    X(INT, YTGraphMouseWheelDelta, 1)                                                              \
    X(TEXT, YTGraphFontName, QString())                                                            \
    X(INT, YTGraphFontSize, 8)                                                                     \
    X(INT, YTGraphFontColor, 0)                                                                    \
    X(INT, YTGraphHZoom, 10)                                                                       \
    X(INT, YTGraphVLogZoom, 50)                                                                    \
    X(INT, YTGraphV2LogZoom, 150)                                                                  \
    X(INT, YTGraphVDezZoom, 10)                                                                    \
    X(INT, YTGraphAddGraphHeight, 0)                                                               \
    X(BOOL, YTGraphLogarithmic, true)                                                              \
    X(BOOL, YTGraphDoubleLogarithmic, false)                                                       \
    X(BOOL, YTGraphFontBold, false)                                                                \
    X(BOOL, YTGraphFontItalic, false)                                                              \
    X(BOOL, YTGraphShowPoints, false)                                                              \
    X(BOOL, YTGraphShowGrid, false)                                                                \
    X(BOOL, YTGraphShowKeycodes, false)                                                            \
    X(BOOL, YTGraphShowPointerYears, false)                                                        \
    X(BOOL, YTGraphShowDates, false)                                                               \
    X(BOOL, YTGraphShowInfos, false)                                                               \
    X(BOOL, YTGraphFollowSample, false)                                                            \
    X(INT, YTGraphPointSize, 4)                                                                    \
    X(BOOL, YTGraphDrawWeiser, false)                                                              \
    X(INT, YTGraphYShift, 4)                                                                       \
    X(INT, YTGraphMaxOrdinate, 4)                                                                  \
    X(INT, YTGraphTOffset, 0)                                                                      \
    X(BOOL, YTGraphShowXOnly, false)                                                               \
    X(BOOL, YTGraphShowMeanOnly, false)                                                            \
    X(BOOL, YTGraphShowRefSamp, false)                                                             \
    X(BOOL, YTGraphShowActGroupOnly, false)                                                        \
    X(BOOL, YTGraphShowSkeleton, false)                                                            \
    X(BOOL, YTGraphShowBelegung, false)                                                            \
    X(INT, ExtGraphX1, 200)                                                                        \
    X(INT, ExtGraphY1, 200)                                                                        \
    X(INT, ExtGraphX2, 300)                                                                        \
    X(INT, ExtGraphY2, 300)                                                                        \
    X(BOOL, ExtGraphMaximized, false)                                                              \
    X(TEXT, ExtGraphFontName, QString())                                                           \
    X(INT, ExtGraphFontSize, 8)                                                                    \
    X(INT, ExtGraphFontColor, 0)                                                                   \
    X(BOOL, ExtGraphFontBold, false)                                                               \
    X(BOOL, ExtGraphFontItalic, false)                                                             \
    X(BOOL, ExtGraphShowKeycode, false)                                                            \
    X(BOOL, ExtGraphShowGleichlauf, false)                                                         \
    X(BOOL, ExtGraphShowDates, false)                                                              \
    X(BOOL, ExtGraphShowInfos, false)                                                              \
    X(BOOL, ExtGraphShowEndYear, false)                                                            \
    X(BOOL, ExtGraphShowRefSamp, false)                                                            \
    X(BOOL, ExtGraphShowGrid, false)                                                               \
    X(BOOL, ExtGraphShowPoints, false)                                                             \
    X(BOOL, ExtGraphShowXOnly, false)                                                              \
    X(BOOL, ExtGraphShowActGroupOnly, false)                                                       \
    X(BOOL, ExtGraphShowMeanOnly, false)                                                           \
    X(BOOL, ExtGraphLogarithmic, true)                                                             \
    X(BOOL, ExtGraphFollowSample, true)                                                            \
    X(INT, ExtGraphPointSize, 4)                                                                   \
    X(INT, ExtGraphHZoom, 10)                                                                      \
    X(INT, ExtGraphVLogZoom, 10)                                                                   \
    X(INT, ExtGraphVDezZoom, 10)                                                                   \
    X(INT, ExtGraphLogBarSpace, 10)                                                                \
    X(INT, ExtGraphDezBarSpace, 10)                                                                \
    X(BOOL, ExtGraphDrawWeiser, false)                                                             \
    X(INT, ExtGraphTOffset, 0)                                                                     \
    X(BOOL, ExtGraphShowSkeleton, false)                                                           \
    X(BOOL, ExtGraphShowBelegung, false)                                                           \
    X(BOOL, ExtGraphAdaptFontSize, false)                                                          \
    X(INT, RecListX1, 300)                                                                         \
    X(INT, RecListY1, 300)                                                                         \
    X(INT, RecListX2, 400)                                                                         \
    X(INT, RecListY2, 400)                                                                         \
    X(BOOL, RecListDisplayKeycode, true)                                                           \
    X(BOOL, RecListDisplayKeyNo, false)                                                            \
    X(BOOL, RecListDisplayLength, true)                                                            \
    X(BOOL, RecListDisplayLocation, false)                                                         \
    X(BOOL, RecListDisplaySpecies, false)                                                          \
    X(BOOL, RecListDisplaySapwood, false)                                                          \
    X(BOOL, RecListDisplayEndYear, false)                                                          \
    X(REAL, StatisticsThresholdBP, 2.5)                                                            \
    X(REAL, StatisticsThresholdHO, 2.5)                                                            \
    X(REAL, StatisticsThresholdGL, 75)                                                             \
    X(SLOTS, StatisticsThresholdSlot, 0)                                                           \
    X(INT, StatisticsThresholdOlap, 25)                                                            \
    X(BOOL, StatisticsThresholdUseBP, false)                                                       \
    X(BOOL, StatisticsThresholdUseHO, false)                                                       \
    X(BOOL, StatisticsThresholdUseGL, false)                                                       \
    X(BOOL, StatisticsThresholdUseDI, false)                                                       \
    X(BOOL, StatisticsThresholdUseOL, false)                                                       \
    X(BOOL, StatisticsUseThresholds, false)                                                        \
    X(INT, StatisticsWeiserMinBel, 4)                                                              \
    X(INT, StatisticsWeiserMinPercent, 75)                                                         \
    X(INT, SlotTest, 0)                                                                            \
    X(TEXT, StatisticsMWPrefix, QString())                                                         \
    X(TEXT, StatisticsMWSuffix, QString())                                                         \
    X(BOOL, SkeletonUseColors, true)                                                               \
    X(BOOL, SkeletonOld, true)                                                                     \
    X(INT, SkeletonMaxWidth, 175)                                                                  \
    X(REAL, SkeletonThreshold1, 10)                                                                \
    X(REAL, SkeletonThreshold2, 10)                                                                \
    X(BOOL, BelDrawText, true)                                                                     \
    X(BOOL, BelUseColors, true)                                                                    \
    X(COLORS, Colors, 0)

struct TProgramSetting {
    using Slots = std::array<double, 10>;
    using ColorTable = std::array<TColor, 30>;

#define R4_TYPE_INT int
#define R4_TYPE_BOOL bool
#define R4_TYPE_REAL double
#define R4_TYPE_TEXT QString
#define R4_TYPE_SLOTS Slots
#define R4_TYPE_COLORS ColorTable
#define R4_DECLARE_FIELD(kind, name, fileDefault) R4_TYPE_##kind name{};
    R4_PROGRAM_SETTING_FIELDS(R4_DECLARE_FIELD)
#undef R4_DECLARE_FIELD

    bool operator==(const TProgramSetting&) const = default;
};
