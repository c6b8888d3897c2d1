// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::SetMargins(float top, float bottom, float left, float right)  {}
void TKpPrintObject::SetDetailTopBottom(float top, float bottom)  {}
void TKpPrintObject::SetYPosition(float yPosition)  {}
float TKpPrintObject::GetYPosition() const { return {};}
void TKpPrintObject::SetTopOfPage()  {}
void TKpPrintObject::NextLine()  {}
void TKpPrintObject::NewLines(Word number)  {}
void TKpPrintObject::SaveCurrentY()  {}
void TKpPrintObject::RestoreCurrentY()  {}
void TKpPrintObject::SetTab(float inches)  {}
Word TKpPrintObject::GetLineHeightPixels()  { return {};}
float TKpPrintObject::GetLineHeightInches()  { return {};}
float TKpPrintObject::GetLineHeightMM()  { return {};}
int TKpPrintObject::GetLinesPerPage()  { return {};}
Word TKpPrintObject::GetLinesInDetailArea()  { return {};}
Word TKpPrintObject::GetLinesLeft()  { return {};}
int TKpPrintObject::LinesToPixels(int line)  { return {};}

} // namespace vantrel
