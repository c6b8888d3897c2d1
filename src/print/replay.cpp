// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::PrintPage(const TKpPageList& page, int iPage)  {}
void TKpPrintObject::PrintFromPreview()  {}

} // namespace vantrel
