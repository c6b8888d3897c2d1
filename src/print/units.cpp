// Placeholder bodies until this concern is written.
#include "print/print_object.h"

namespace vantrel {

#pragma GCC diagnostic ignored "-Wunused-parameter"
float TKpPrintObject::MMToInches(float mm)  { return {};}
float TKpPrintObject::InchesToMM(float inches)  { return {};}
int TKpPrintObject::InchesToPixelsHorizontal(float inches) const { return {};}
int TKpPrintObject::InchesToPixelsVertical(float inches) const { return {};}
float TKpPrintObject::PixelsToInchesHorizontal(int pixels) const { return {};}
float TKpPrintObject::PixelsToInchesVertical(int pixels) const { return {};}
int TKpPrintObject::MMToPixelsHorizontal(float mm) const { return {};}
int TKpPrintObject::MMToPixelsVertical(float mm) const { return {};}
float TKpPrintObject::PixelsToMMHorizontal(int pixels) const { return {};}
float TKpPrintObject::PixelsToMMVertical(int pixels) const { return {};}
void TKpPrintObject::GetPixelsPerInch(Word& x, Word& y) const {}
void TKpPrintObject::GetPixelsPerMM(Word& x, Word& y) const {}
void TKpPrintObject::GetPixelsPerPage(Word& x, Word& y) const {}
void TKpPrintObject::GetGutter(Word& top, Word& bottom, Word& left, Word& right) const {}
void TKpPrintObject::CalculateMeasurements()  {}
void TKpPrintObject::SetMeasure(MeasureType meas)  {}
void TKpPrintObject::ReadPrinterSpecs(bool saveState)  {}
void TKpPrintObject::WritePrinterSpecs(bool restoreState)  {}
void TKpPrintObject::GetPrinterSpecs()  {}
void TKpPrintObject::SetPrinterSpecs()  {}

} // namespace vantrel
namespace vantrel {
float TKpPrintObject::XToInches(float x) const { return x; }
float TKpPrintObject::YToInches(float y) const { return y; }
const std::array<TPaperSizeRow, PaperSizeCount> PaperSizeTable{};
std::optional<PaperSizes> PaperSizeOfCode(int) { return std::nullopt; }
}
