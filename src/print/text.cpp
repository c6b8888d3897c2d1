// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::SetFontInformation(const QString& name, Word size, TFontStyles style)  {}
void TKpPrintObject::SetFontInfo(const TFont& font)  {}
void TKpPrintObject::SetFontColor(TColor color)  {}
TColor TKpPrintObject::GetFontColor() const { return {};}
QString TKpPrintObject::GetFontName() const { return {};}
Word TKpPrintObject::GetFontSize() const { return {};}
TFontStyles TKpPrintObject::GetFontStyle() const { return {};}
void TKpPrintObject::SaveCurrentFont()  {}
void TKpPrintObject::RestoreCurrentFont()  {}
int TKpPrintObject::GetTextWidth(const QString& text)  { return {};}
float TKpPrintObject::GetTextWidthInches(const QString& text)  { return {};}
float TKpPrintObject::GetTextWidthMM(const QString& text)  { return {};}
void TKpPrintObject::WriteLine(float x, float y, const QString& text)  {}
void TKpPrintObject::WriteLineCenter(float y, const QString& text)  {}
void TKpPrintObject::WriteLineRight(float y, const QString& text)  {}
void TKpPrintObject::WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage)  {}
void TKpPrintObject::BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr)  {}

} // namespace vantrel
