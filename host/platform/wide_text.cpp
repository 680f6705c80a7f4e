/*
 * Converts text by way of code points: one direction joins surrogate pairs and writes one to four
 * bytes per code point, the other decodes the bytes and splits code points above 0xFFFF into
 * pairs. The functions that return a string give the same empty result for refused and for empty
 * input, while Utf8ToWide tells them apart by its return value.
 */
#include "platform/wide_text.h"

#include <cstdint>

namespace {

// Checks nothing itself, so callers must refuse surrogates and values above 0x10FFFF first. The
// lead byte holds the top bits and each later byte six more: 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

std::string WideToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        if (isHighSurrogate(u)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) return {};
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (isLowSurrogate(u)) {
            return {};
        }
        appendUtf8(out, u);
    }
    return out;
}

std::string WideToUtf8(const char16_t* text) {
    if (!text) return {};
    return WideToUtf8(std::u16string_view(text));
}

std::string WideToUtf8(const wchar_t* text) {
    if (!text) return {};
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        return WideToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text)));
    } else {
        std::string out;
        for (const wchar_t* p = text; *p; ++p) {
            // Here one unit is a whole code point, so surrogate values are refused even in pairs.
            const auto cp = static_cast<std::uint32_t>(*p);
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
            appendUtf8(out, char32_t(cp));
        }
        return out;
    }
}

// When this returns false, `out` may still hold the text decoded before the bad sequence, so the
// caller must discard it.
bool Utf8ToWide(std::string_view text, std::u16string& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t len;
        if (b0 < 0x80) { cp = b0; len = 1; }
        else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; len = 2; }
        else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; len = 3; }
        else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; len = 4; }
        else return false;
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, 0xC0 0x80 decodes to 0, below the two-byte minimum of 0x80, and is refused.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return true;
}
