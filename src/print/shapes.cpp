// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
void TKpPrintObject::MoveTo(float x1, float y1)  {}
void TKpPrintObject::LineTo(float x1, float y1)  {}
void TKpPrintObject::Ellipse(float x1, float y1, float x2, float y2)  {}
void TKpPrintObject::FillRect(float x1, float y1, float x2, float y2)  {}
void TKpPrintObject::FrameRect(float x1, float y1, float x2, float y2)  {}
void TKpPrintObject::FloodFill(float x, float y, TColor color, TFillStyle fillStyle)  {}
void TKpPrintObject::Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)  {}
void TKpPrintObject::Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)  {}
void TKpPrintObject::PolyLine(std::span<const float> points)  {}
void TKpPrintObject::Polygon(std::span<const float> points)  {}
void TKpPrintObject::SetBrushColor(TColor color)  {}
TColor TKpPrintObject::GetBrushColor() const { return {};}
void TKpPrintObject::SetBrushStyle(TBrushStyle style)  {}
TBrushStyle TKpPrintObject::GetBrushStyle() const { return {};}
void TKpPrintObject::SetPenColor(TColor color)  {}
TColor TKpPrintObject::GetPenColor() const { return {};}
void TKpPrintObject::SetPenStyle(TPenStyle style)  {}
TPenStyle TKpPrintObject::GetPenStyle() const { return {};}
void TKpPrintObject::SetPenMode(TPenMode mode)  {}
TPenMode TKpPrintObject::GetPenMode() const { return {};}
void TKpPrintObject::SetPenWidth(int width)  {}
int TKpPrintObject::GetPenWidth() const { return {};}
void TKpPrintObject::ClearCanvas(TColor color)  {}
void TKpPrintObject::ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color)  {}

} // namespace vantrel
