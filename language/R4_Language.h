#pragma once
// The one export of a language library and the string table behind it.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define R4_LANGUAGE_EXPORT __declspec(dllexport)
#else
#define R4_LANGUAGE_EXPORT __attribute__((visibility("default")))
#endif

/// Size of the result buffer of GetLanguage, owned by the caller: a length byte and up to 255
/// bytes of text.
constexpr std::size_t LanguageBufferSize = 256;

/// Writes text number `number` into `buffer` (LanguageBufferSize bytes): byte 0 is the length
/// n (0 to 255), bytes 1 to n the text in Windows-1252; a character the code page cannot hold
/// becomes '?'. A number without a text gives length 0. Keeps no state between calls.
extern "C" R4_LANGUAGE_EXPORT void GetLanguage(std::int32_t number, unsigned char* buffer);

/// The signature of GetLanguage, for the program that looks it up in a loaded library.
using TGetLanguage = void (*)(std::int32_t number, unsigned char* buffer);

/// One entry of a language's string table.
struct TLanguageText {
    std::int32_t Number;
    const char16_t* Text;
};

/// The language's texts in ascending order of number, generated from its text table.
extern const TLanguageText LanguageTexts[];
extern const std::size_t LanguageTextCount;
