// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth, Word shading)  {}
void TKpPrintObject::SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth, TColor shading)  {}
void TKpPrintObject::SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth, Word shading)  {}
void TKpPrintObject::SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth, TColor shading)  {}
void TKpPrintObject::SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment, const QString& fontName, Word fontSize, TFontStyles fontStyle)  {}
void TKpPrintObject::SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font)  {}
void TKpPrintObject::SetFooterInformation(int line, float yPosition, const QString& text, Word alignment, const QString& fontName, Word fontSize, TFontStyles fontStyle)  {}
void TKpPrintObject::SetFooterInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font)  {}
void TKpPrintObject::SetPageNumberInformation(float yPosition, const QString& text, Word alignment, bool includeTotal, const QString& fontName, Word fontSize, TFontStyles fontStyle)  {}
void TKpPrintObject::SetPageNumberInfo(float yPosition, const QString& text, Word alignment, bool includeTotal, const TFont& font)  {}
void TKpPrintObject::WriteHeader()  {}
void TKpPrintObject::WriteFooter()  {}
void TKpPrintObject::WritePageNumber()  {}

} // namespace vantrel
