#include "engine/platform/NumberText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tt {

namespace {

bool Equals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What std::from_chars accepts in its general notation, as a whole: an optional minus, then digits with
// an optional point and exponent, or inf, infinity, nan or nan(letters, digits and underscores).
// `nonzero` tells whether a digit of the significand is not 0, to tell an underflow from a zero.
bool WellFormed(std::string_view text, bool& nonzero, bool& special) {
    nonzero = special = false;
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (Equals(text, "inf") || Equals(text, "infinity") || Equals(text, "nan")) return special = true;
    if (text.size() > 4 && Equals(text.substr(0, 4), "nan(") && text.back() == ')') {
        for (char c : text.substr(4, text.size() - 5))
            if (!IsDigit(c) && !std::isalpha(static_cast<unsigned char>(c)) && c != '_') return false;
        return special = true;
    }
    std::size_t i = 0, digits = 0;
    auto significand = [&] {
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonzero |= text[i] != '0';
    };
    significand();
    if (i < text.size() && text[i] == '.') {
        ++i;
        significand();
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t from = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == from) return false;
    }
    return i == text.size();
}

template <class T>
bool PortableRead(std::string_view text, T& out) {
    bool nonzero = false, special = false;
    if (!WellFormed(text, nonzero, special)) return false;
    std::string copy(text);
    errno = 0;
    char* end = nullptr;
    T value = 0;
    // The C library of every platform this builds for reads '.' here: nothing sets a numeric locale.
    if constexpr (sizeof(T) == sizeof(float))
        value = std::strtof(copy.c_str(), &end);
    else
        value = T(std::strtod(copy.c_str(), &end));
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range as std::from_chars has it: an overflow to infinity or an underflow to zero.
    if (!special && (std::isinf(value) || (value == 0 && nonzero))) return false;
    out = value;
    return true;
}

// Decimal digits and the exponent of the first: value = d.ddd × 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

bool ReadsBack(const Decimal& d, float value) {
    std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    return std::strtof(text.c_str(), nullptr) == value;
}

// The next (step +1) or previous (-1) decimal of the same number of digits.
Decimal Neighbour(Decimal d, int step) {
    std::string& s = d.digits;
    if (step > 0) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[i - 1];
        }
    } else {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] == '0') s[--i] = '9';
        --s[i - 1];
        if (s[0] == '0') {
            s.erase(s.begin());
            s.push_back('9');
            --d.exponent;
        }
    }
    return d;
}

// The fewest digits that read back as the value; of those, the nearest to it (printf rounds exactly,
// and when its rounding does not read back, only the neighbour on the other side of the value can).
Decimal Shortest(float value) {
    for (int precision = 1;; ++precision) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, double(value));
        Decimal d;
        const char* e = std::strchr(buffer, 'e');
        for (const char* p = buffer; p < e; ++p)
            if (IsDigit(*p)) d.digits += *p;
        d.exponent = std::atoi(e + 1);
        if (ReadsBack(d, value)) return d;
        for (int step : {-1, 1}) {
            Decimal n = Neighbour(d, step);
            if (ReadsBack(n, value)) return n;
        }
    }
}

std::string Scientific(const Decimal& d) {
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exponent;
}

std::string Fixed(const Decimal& d, float value) {
    const int n = int(d.digits.size());
    if (d.exponent < 0) return "0." + std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
    if (n <= d.exponent + 1) {
        // A whole number is written exactly, as printf's %.0f would, not as its shortest digits and zeros.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", double(value));
        return buffer;
    }
    return d.digits.substr(0, std::size_t(d.exponent + 1)) + "." +
           d.digits.substr(std::size_t(d.exponent + 1));
}

}  // namespace

std::string PortableShortestText(float value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    Decimal d = Shortest(std::fabs(value));
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    std::string fixed = Fixed(d, std::fabs(value)), scientific = Scientific(d);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

bool PortableReadNumber(std::string_view text, double& out) {
    return PortableRead(text, out);
}

bool PortableReadNumber(std::string_view text, float& out) {
    return PortableRead(text, out);
}

// The standard library's own conversions where it has them (not in every browser toolchain's).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string ShortestText(float value) {
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

template <class T>
bool StandardRead(std::string_view text, T& out) {
    T value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool ReadNumber(std::string_view text, double& out) {
    return StandardRead(text, out);
}

bool ReadNumber(std::string_view text, float& out) {
    return StandardRead(text, out);
}

#else

std::string ShortestText(float value) {
    return PortableShortestText(value);
}

bool ReadNumber(std::string_view text, double& out) {
    return PortableReadNumber(text, out);
}

bool ReadNumber(std::string_view text, float& out) {
    return PortableReadNumber(text, out);
}

#endif

}  // namespace tt
