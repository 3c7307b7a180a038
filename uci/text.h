// Reading command text: blank-separated words and saturated decimal numbers.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text without its leading and trailing blanks.
inline std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Hands out the words of a text one by one.
class WordReader {
  public:
    explicit WordReader(std::string_view text) : rest_(text) {}

    // The next word without taking it; empty when only blanks remain.
    std::string_view peek() const {
        std::string_view t = rest_;
        size_t start = 0;
        while (start < t.size() && is_blank(t[start]))
            ++start;
        size_t end = start;
        while (end < t.size() && !is_blank(t[end]))
            ++end;
        return t.substr(start, end - start);
    }

    std::string_view next() {
        std::string_view word = peek();
        if (!word.empty())
            rest_.remove_prefix(size_t(word.data() - rest_.data()) + word.size());
        else
            rest_ = {};
        // The separator after the word belongs to it.
        if (!rest_.empty()) rest_.remove_prefix(1);
        return word;
    }

    // The text after the words taken so far and the blank that ended the last one.
    std::string_view rest() const { return rest_; }
    bool at_end() const { return peek().empty(); }

  private:
    std::string_view rest_;
};

// Decimal integer with the usual rules: leading blanks skipped, an optional
// sign, digits up to the first non-digit, no digits giving 0. The value is
// saturated at +-limit instead of overflowing.
inline int64_t parse_integer(std::string_view text, int64_t limit = INT64_C(1) << 62) {
    size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}
