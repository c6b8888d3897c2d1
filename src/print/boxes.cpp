// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth)  {}
void TKpPrintObject::DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth)  {}
void TKpPrintObject::DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading)  {}
void TKpPrintObject::DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading)  {}
void TKpPrintObject::SetLineWidth(Word width)  {}
Word TKpPrintObject::GetLineWidth() const { return {};}

} // namespace vantrel
