// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::CreateColumn(Word number, float xPosition, float length)  {}
float TKpPrintObject::GetColumnLeft(Word number) const { return {};}
float TKpPrintObject::GetColumnRight(Word number) const { return {};}
int TKpPrintObject::GetColumnsPerLine() const { return {};}
void TKpPrintObject::WriteLineColumn(Word columnNumber, float y, const QString& text)  {}
void TKpPrintObject::WriteLineColumnCenter(Word columnNumber, float y, const QString& text)  {}
void TKpPrintObject::WriteLineColumnRight(Word columnNumber, float y, const QString& text)  {}
void TKpPrintObject::WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY, bool samePage)  {}
void TKpPrintObject::WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif, const QVariantList& strings, bool keepY, bool samePage)  {}
void TKpPrintObject::DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading, const QString& text, int column, Word alignment)  {}
void TKpPrintObject::TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading, const QString& text, int column, Word alignment)  {}

} // namespace vantrel
