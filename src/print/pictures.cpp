// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::PrintGraphic(float x, float y, float w, float h, const TImage& thePicture)  {}

} // namespace vantrel
