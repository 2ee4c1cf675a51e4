// Put before every file of the browser build: what its C++ library lacks that the code uses.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdio>

namespace std {

// Fixed notation with a given number of decimals, as printf's %.*f writes it in the C locale (the
// browser's C library has no other).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    if (format != chars_format::fixed) return {last, errc::invalid_argument};
    int n = snprintf(first, size_t(last - first), "%.*f", precision, value);
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc()};
}

}  // namespace std
#endif
