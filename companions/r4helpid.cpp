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

constexpr THelpTopic Topics[] = {
    {0, "welcome.htm"},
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
