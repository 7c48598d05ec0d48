// r4helpid: the help page of each help context number.
#include "companions/R4_Companions.h"
#include "platform/R4_ShortString.h"

#include <algorithm>
#include <cstring>

namespace {

struct THelpTopic {
    int Context;
    const char* Page;
};

// The windows' contexts lead to the guide page of the task they serve.
constexpr THelpTopic Topics[] = {
    {0, "welcome.htm"},
    {2, "date-sample.htm"},           // YT graph
    {3, "date-sample.htm"},           // bar graph
    {4, "date-sample.htm"},           // stacked YT graph
    {6, "import.htm"},                // Heidelberg import
    {23, "building-mean-values.htm"}, // group dialog
    {30, "print-export.htm"},         // Heidelberg export
    {32, "print-export.htm"},         // Tucson export
    {34, "measure.htm"},              // record editor
    {35, "import.htm"},               // Tucson import
    {39, "date-sample.htm"},          // synchronisation window
    {43, "date-sample.htm"},          // multi-record report
    {45, "date-sample.htm"},          // group synchronisation assistant
    {48, "start-project.htm"},        // project properties
    {100, "new-to-rova4.htm"},
    {101, "basic-concepts.htm"},
    {102, "building-mean-values.htm"},
};

} // namespace

extern "C" {

Q_DECL_EXPORT void GetHelpID(int context, unsigned char* buffer) {
    const auto* found =
        std::find_if(std::begin(Topics), std::end(Topics),
                     [context](const THelpTopic& t) { return t.Context == context; });
    const char* page = found != std::end(Topics) ? found->Page : Topics[0].Page;
    const TShortString topic = ToShortString(QString::fromLatin1(page));
    std::memcpy(buffer, topic.data(), topic.size());
}
}
