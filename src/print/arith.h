// SPDX-License-Identifier: MIT
// Numeric helpers of the print object: the extended precision the layout computes in, the unit
// conversions, and truncations that never overflow.
//
// Positions and lengths are floats (inches, millimetres) and measures of a canvas are ints (pixels). The
// layout adds, subtracts, multiplies and divides them in long double, where every int and float is exact
// and no sum of a few of them overflows, and rounds the result once, to float or by truncation to int.
// The results are part of what a report looks like, to the pixel: each helper keeps its expression
// exactly as it was, operand order and all.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vantrel {

// The four operations in extended precision. The arguments arrive as long double, so ints and floats
// are widened exactly by the call itself.
namespace ext {
inline long double Sum(long double a, long double b) {
    return a + b;
}
inline long double Difference(long double a, long double b) {
    return a - b;
}
inline long double Product(long double a, long double b) {
    return a * b;
}
inline long double Quotient(long double a, long double b) {
    return a / b;
}
} // namespace ext

namespace detail {
#if defined(__GNUC__) && defined(__x86_64__)
// Whether the processor has SSE3's fisttp. Read before it is set (from another file's static
// initialisation) it is false, and the plain conversion is used.
inline const bool kHasFisttp = (__builtin_cpu_init(), __builtin_cpu_supports("sse3"));
#endif

// A long double within the int range truncated toward zero. C's conversion sets the x87 control word
// to truncate and back around each one, which stalls the layout's busiest functions; fisttp truncates
// whatever the control word says, with the same result.
inline int TruncInRange(long double value) {
#if defined(__GNUC__) && defined(__x86_64__)
    if (kHasFisttp) {
        int result;
        asm("fisttpl %0" : "=m"(result) : "t"(value) : "st");
        return result;
    }
#endif
    return int(value);
}
} // namespace detail

// Truncates toward zero. A value beyond the int range saturates and a NaN gives 0, so no caller input
// can make the conversion undefined.
inline int TruncToInt(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= INT_MAX) return INT_MAX;
    if (value <= INT_MIN) return INT_MIN;
    return detail::TruncInRange(value);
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

// a - b - c for pixel values, saturating instead of overflowing.
inline int SaturatingDifference(int a, int b, int c = 0) {
    return TruncToInt(ext::Difference(ext::Difference(a, b), c));
}

// Truncates toward zero where a result outside the int range is the caller's error: throws
// std::out_of_range naming the operation, so a bad coordinate fails clearly instead of drawing elsewhere.
inline int CheckedTruncToInt(long double value, const char* operation) {
    if (!(value > ext::Difference(INT_MIN, 1.0L) && value < ext::Sum(INT_MAX, 1.0L)))
        throw std::out_of_range(std::string(operation) + ": a pixel value does not fit the device");
    return int(value);
}

// --- Units ---

constexpr long double MMPerInch = 25.4L;

inline float MillimetresToInches(float mm) {
    return float(ext::Quotient(mm, MMPerInch));
}
inline float InchesToMillimetres(float inches) {
    return float(ext::Product(inches, MMPerInch));
}

// Pixels to inches at a resolution; a canvas with no resolution yet (no run) gives 0 rather than a
// division by zero.
inline float PixelsToInchesAt(int pixels, int ppi) {
    if (ppi == 0) return 0.0f;
    return float(ext::Quotient(pixels, ppi));
}

// Inches to pixels at a resolution and scale. The product is taken to single precision before
// truncation, so e.g. 0.5 inch at 96 ppi and scale 0.52 gives 24 (24.96 truncated).
inline int InchesToPixelsAt(float inches, int ppi, float scale) {
    const float product = float(ext::Product(ext::Product(ppi, inches), scale));
    return TruncToInt(product);
}

// Pixels of a millimetre at a resolution of pixels per inch.
inline long double PixelsPerMMAt(int ppi) {
    return ext::Quotient(ppi, MMPerInch);
}

// Pixels per inch of the page at a scale: the preview's zoom shrinks an inch to fewer pixels.
inline long double ScaledPixelsPerInch(int ppi, float scale) {
    return ext::Product(ppi, scale);
}

// A measure of the canvas in pixels, brought back to scale 1 (the scale divided out), truncated.
inline int UnscaledPixels(long long pixels, float scale) {
    return TruncToInt(ext::Quotient(pixels, scale));
}

// A pixel value multiplied by the scale, truncated.
inline int ScaledPixels(long double pixels, float scale) {
    return TruncToInt(ext::Product(pixels, scale));
}

// A position in inches on the scaled page brought back to scale 1.
inline long double UnscaledInches(float inches, float scale) {
    return ext::Quotient(inches, scale);
}

// --- Lines ---

// How the picture control's screen pixels become pixels of a device of `ppi` pixels per inch: one
// factor for both directions, so pictures keep their proportions.
inline float ScreenToDevice(int ppi, int screenPpi) {
    return float(ext::Quotient(ppi, screenPpi));
}

// The top of the line below one at `lineTop`, lines being `lineHeight` apart (inches).
inline float LineBelow(float lineTop, float lineHeight) {
    return float(ext::Sum(lineTop, lineHeight));
}

// The top of the line above one at `lineTop`.
inline float LineAbove(float lineTop, float lineHeight) {
    return float(ext::Difference(lineTop, lineHeight));
}

// Whether a line whose top is at `lineTop` ends within an area whose bottom, on the page at `scale`, is
// `areaBottom`; a line ending exactly on it fits.
inline bool LineEndsAbove(float lineTop, float lineHeight, float areaBottom, float scale) {
    return UnscaledInches(areaBottom, scale) >= ext::Sum(lineTop, lineHeight);
}

// Whether a line whose top is at `lineTop` ends below the bottom of an area (at scale 1).
inline bool LineEndsBelow(float lineTop, float lineHeight, float areaBottom) {
    return areaBottom < ext::Sum(lineTop, lineHeight);
}

} // namespace vantrel
