#pragma once
// Conversions between the UTF-16 texts of the Windows calls and the UTF-8 texts that the
// application receives. Both refuse invalid input (a lone surrogate, a broken UTF-8
// sequence) instead of guessing.
#include <string>
#include <string_view>

// The UTF-8 form of a UTF-16 text. No text (null) and invalid UTF-16 give the empty text.
std::string WideToUtf8(std::u16string_view text);
std::string WideToUtf8(const char16_t* text);
// wchar_t is UTF-16 on Windows and UTF-32 elsewhere; both are accepted.
std::string WideToUtf8(const wchar_t* text);

// The UTF-16 form of a UTF-8 text; invalid UTF-8 gives no value.
bool Utf8ToWide(std::string_view text, std::u16string& out);
