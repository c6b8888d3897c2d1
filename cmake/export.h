/// @file
/// VANTREL_EXPORT marks what a shared build of the library exports; everything else stays hidden.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VANTREL_EXPORT __attribute__((visibility("default")))
#else
#define VANTREL_EXPORT
#endif
