#include "language/R4_Language.h"
#include "language/R4_LanguageBuffer.h"

#include <algorithm>

extern "C" void GetLanguage(std::int32_t number, unsigned char* buffer) {
    const TLanguageText* end = LanguageTexts + LanguageTextCount;
    const TLanguageText* entry =
        std::lower_bound(LanguageTexts, end, number, [](const TLanguageText& item, int wanted) {
            return item.Number < wanted;
        });
    if (entry == end || entry->Number != number) {
        buffer[0] = 0;
        return;
    }
    WriteLanguageBuffer(QStringView(entry->Text), buffer);
}
