#include "platform/command_line.h"

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

} // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> args;
    size_t i = 0;

    // The program's name.
    std::u16string program;
    if (i < line.size() && line[i] == u'"') {
        ++i;
        while (i < line.size() && line[i] != u'"') program.push_back(line[i++]);
        if (i < line.size()) ++i;  // the closing quote
    } else {
        while (i < line.size() && !isBlank(line[i])) program.push_back(line[i++]);
    }
    args.push_back(std::move(program));

    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) return args;

    std::u16string current;
    // 0: outside quotes; 1: inside a quoted part; 2 only within a run of quotes.
    int quotes = 0;
    size_t backslashes = 0;
    while (i < line.size()) {
        const char16_t c = line[i];
        if (isBlank(c) && quotes == 0) {
            args.push_back(std::move(current));
            current.clear();
            backslashes = 0;
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i >= line.size()) return args;
            continue;
        }
        if (c == u'\\') {
            current.push_back(c);
            ++backslashes;
            ++i;
            continue;
        }
        if (c == u'"') {
            // The backslashes before the quote were copied; keep half of them.
            current.resize(current.size() - (backslashes + 1) / 2);
            if (backslashes % 2 == 1) current.push_back(u'"');  // an escaped, literal quote
            else ++quotes;
            backslashes = 0;
            ++i;
            // Further quotes of the same run: the third in a row stands for a literal quote.
            while (i < line.size() && line[i] == u'"') {
                if (++quotes == 3) {
                    current.push_back(u'"');
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) quotes = 0;
            continue;
        }
        current.push_back(c);
        backslashes = 0;
        ++i;
    }
    args.push_back(std::move(current));
    return args;
}
