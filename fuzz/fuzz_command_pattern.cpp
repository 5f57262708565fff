// SPDX-License-Identifier: MIT
// Parameter pattern splitting and placeholder expansion on arbitrary patterns and file names. It
// checks that expansion keeps the pattern's words: never more arguments than the pattern has
// words, and each argument is its pattern word with the pattern's placeholders ("%F", "%B",
// "%E" as written in the pattern text) replaced by the name, base name and extension. A word
// that held nothing but placeholders which came out empty may vanish, as it would from the
// parameter text; every other word stays, so a file name can neither add nor remove arguments.
#include "CommandPattern.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <vector>

namespace {

void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", property);
        std::abort();
    }
}

bool IsPlaceholderLetter(char c) {
    return c == 'F' || c == 'B' || c == 'E';
}

// Three bytes the pattern does not hold and the word splitter treats as ordinary characters,
// one to stand for each placeholder letter.
std::optional<std::array<char, 3>> MarkersFor(const std::string& pattern) {
    std::array<bool, 256> used{};
    for (const char c : pattern) {
        used[static_cast<unsigned char>(c)] = true;
    }
    std::array<char, 3> markers{};
    size_t found = 0;
    for (int b = 1; b < 256 && found < markers.size(); ++b) {
        const char c = static_cast<char>(b);
        if (!used[b] && c != '"' && c != ' ' && c != '\t') {
            markers[found++] = c;
        }
    }
    if (found < markers.size()) {
        return std::nullopt;
    }
    return markers;
}

size_t LetterIndex(char letter) {
    return letter == 'F' ? 0 : letter == 'B' ? 1 : 2;
}

// The pattern with each placeholder replaced by its marker.
std::string Marked(const std::string& pattern, const std::array<char, 3>& markers) {
    std::string marked;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && IsPlaceholderLetter(pattern[i + 1])) {
            marked += markers[LetterIndex(pattern[i + 1])];
            ++i;
        } else {
            marked += pattern[i];
        }
    }
    return marked;
}

struct ExpectedWord {
    std::string text;
    bool mayVanish = false; // only placeholders, all of them empty
};

ExpectedWord Expand(const std::string& markedWord, const std::array<char, 3>& markers,
                    const std::array<std::string, 3>& texts) {
    ExpectedWord word;
    bool onlyEmptyPlaceholders = !markedWord.empty();
    for (const char c : markedWord) {
        const size_t k = c == markers[0] ? 0 : c == markers[1] ? 1 : c == markers[2] ? 2 : 3;
        if (k == 3) {
            word.text += c;
            onlyEmptyPlaceholders = false;
        } else {
            word.text += texts[k];
            onlyEmptyPlaceholders = onlyEmptyPlaceholders && k != 0 && texts[k].empty();
        }
    }
    word.mayVanish = onlyEmptyPlaceholders;
    return word;
}

std::string Unmarked(const std::string& markedWord, const std::array<char, 3>& markers) {
    std::string word;
    for (const char c : markedWord) {
        if (c == markers[0]) {
            word += "%F";
        } else if (c == markers[1]) {
            word += "%B";
        } else if (c == markers[2]) {
            word += "%E";
        } else {
            word += c;
        }
    }
    return word;
}

void CheckSourcePath(const std::string& path, const SourcePath& parts) {
    Check(parts.dir + parts.name == path, "folder and name make the path");
    Check(parts.dir.empty() || parts.dir.back() == '/', "the folder ends in its delimiter");
    Check(parts.name.find('/') == std::string::npos, "the name holds no delimiter");
    Check(parts.ext.find('.') == std::string::npos, "the extension holds no dot");
    const bool hasDot = parts.name.find('.') != std::string::npos;
    Check(parts.name == (hasDot ? parts.base + "." + parts.ext : parts.base),
          "base name and extension make the name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string pattern = input.ConsumeRandomLengthString(512);
    const std::string name = input.ConsumeRemainingBytesAsString();

    const SourcePath parts = SplitSourcePath(name);
    CheckSourcePath(name, parts);
    ExpandOption(pattern, name);

    const auto markers = MarkersFor(pattern);
    if (!markers) {
        return 0;
    }
    const std::vector<std::string> words = SplitPatternWords(pattern);
    const std::vector<std::string> markedWords = SplitPatternWords(Marked(pattern, *markers));
    Check(markedWords.size() == words.size(), "placeholders do not change the word split");
    std::vector<ExpectedWord> expected;
    for (size_t i = 0; i < words.size(); ++i) {
        Check(Unmarked(markedWords[i], *markers) == words[i],
              "placeholders stay whole inside their word");
        expected.push_back(Expand(markedWords[i], *markers, {parts.name, parts.base, parts.ext}));
    }

    const std::vector<std::string> args = ExpandArguments(pattern, name);
    Check(args.size() <= words.size(), "no more arguments than the pattern has words");
    size_t a = 0;
    for (size_t w = 0; w < expected.size();) {
        if (!expected[w].text.empty()) {
            Check(a < args.size() && args[a] == expected[w].text,
                  "each argument is its word with the placeholders replaced");
            ++a;
            ++w;
            continue;
        }
        // A run of words that expand to nothing: the ones that may vanish are the only ones
        // that can be missing among the empty arguments.
        size_t kept = 0;
        size_t mayVanish = 0;
        for (; w < expected.size() && expected[w].text.empty(); ++w) {
            ++(expected[w].mayVanish ? mayVanish : kept);
        }
        size_t empty = 0;
        for (; a < args.size() && args[a].empty(); ++a) {
            ++empty;
        }
        Check(empty >= kept && empty <= kept + mayVanish,
              "only words of empty placeholders vanish");
    }
    Check(a == args.size(), "every argument comes from a word of the pattern");
    return 0;
}
