#pragma once
// The Windows shell's rules for splitting one command line into arguments, as a plain
// function so that they hold the same on every platform:
// - the first argument, the program's name, runs to the first blank or tab; when it begins
//   with a double quote it runs to the next double quote, blanks included, and backslashes
//   are plain characters in it;
// - the other arguments are separated by runs of blanks and tabs outside double quotes;
// - 2n backslashes followed by a double quote give n backslashes, and the quote opens or
//   closes a quoted part; 2n + 1 backslashes followed by a double quote give n backslashes
//   and a literal quote; backslashes not followed by a quote are kept as they are;
// - a double quote right after the one that closes a quoted part is a literal quote and
//   leaves the argument unquoted: "a""b" gives a"b, "a""b c" gives a"b and c.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
