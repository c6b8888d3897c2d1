// SPDX-License-Identifier: MIT
// Numeric helpers of the print object: truncation of extended-precision values that never overflows.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vantrel {

// Truncates toward zero. A value beyond the int range saturates and a NaN gives 0, so no caller input
// can make the conversion undefined.
inline int TruncToInt(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= (long double)INT_MAX) return INT_MAX;
    if (value <= (long double)INT_MIN) return INT_MIN;
    return int(value);
}

// Truncates toward zero into a Word (0..65535), saturating at both ends; a NaN gives 0.
inline std::uint16_t TruncToWord(long double value) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value >= 65535.0L) return 65535;
    return std::uint16_t(value);
}

// Adds two pixel values, saturating instead of overflowing.
inline int SaturatingAdd(int a, int b) {
    const long long sum = (long long)a + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return int(sum);
}

// Truncates toward zero where a result outside the int range is the caller's error: throws
// std::out_of_range naming the operation, so a bad coordinate fails clearly instead of drawing elsewhere.
inline int CheckedTruncToInt(long double value, const char* operation) {
    if (!(value > (long double)INT_MIN - 1.0L && value < (long double)INT_MAX + 1.0L))
        throw std::out_of_range(std::string(operation) + ": a pixel value does not fit the device");
    return int(value);
}

} // namespace vantrel
