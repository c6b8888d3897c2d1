// The page store: pages of recorded commands in call order, with one store operation per command kind
// and the print range. Freeing the store frees every page, command, font and picture below it.
#pragma once

#include "pages/commands.h"

#include <memory>
#include <span>
#include <vector>

namespace vantrel {

// One page: its commands in the order they were recorded.
class TKpPageList {
public:
    void Add(std::unique_ptr<TKpPrintCommand> command) { Items.push_back(std::move(command)); }
    // Position from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPrintCommand* Get(int number) const;
    int Count() const { return int(Items.size()); }
    std::span<const std::unique_ptr<TKpPrintCommand>> Commands() const { return Items; }

private:
    std::vector<std::unique_ptr<TKpPrintCommand>> Items;
};

class TKpPages {
public:
    void NewPage();
    // Appends to the current page; with no page open the command is dropped.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    // Page from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPageList* Get(int number) const;
    int Count() const { return int(PageList.size()); }
    int CurrentPage() const { return currentPage_; }
    int FromPage = 0;
    int ToPage = 0;

    void ClearAll();
    int CountCommands() const;

    void StoreGeneral(CommandSet command);
    void StoreLine(float x, float y, float x1, float y1, std::uint16_t width);
    void StoreGraphic(float x, float y, float h, float w, const TImage& bitmap);
    void StoreDetailArea(float x, float x1);
    void StoreFontChange(const QString& name, std::uint16_t size, TFontStyles style, TColor color);
    void StoreFooterDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width, TColor shading);
    void StoreFooterInf(int line, float y, const QString& text, std::uint16_t alignment, const QString& fontName,
                        std::uint16_t fontSize, TFontStyles fontStyle, TColor fontColor);
    void StoreHeaderDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width, TColor shading);
    void StoreHeaderInf(int line, float y, const QString& text, std::uint16_t alignment, const QString& fontName,
                        std::uint16_t fontSize, TFontStyles fontStyle, TColor fontColor);
    void StoreLineWidth(std::uint16_t width);
    void StoreMargins(float t, float b, float l, float r);
    void StoreOrient(TPrinterOrientation orient);
    void StorePageNumber(float y, const QString& text, std::uint16_t alignment, bool totalPage,
                         const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle, TColor fontColor);
    void StoreTab(float inches);
    void StoreSetY(float y);
    void StoreText(float x, float y, const QString& text, TColor brushColor);
    void StoreColumn(std::uint16_t number, float position, float length);
    void StoreFColor(TColor color);
    void StoreBColor(TColor color);
    void StorePColor(TColor color);
    void StoreBStyle(TBrushStyle style);
    void StorePStyle(TPenStyle style);
    void StorePMode(TPenMode mode);
    void StoreMoveTo(float x, float y);
    void StoreLineTo(float x, float y);
    void StoreEllipse(float x1, float y1, float x2, float y2);
    void StoreFillRect(float x1, float y1, float x2, float y2);
    void StoreFrameRect(float x1, float y1, float x2, float y2);
    void StoreFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle);
    void StoreArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void StorePie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    // More than 100 values is a range error (std::out_of_range) and nothing is stored.
    void StorePolyLine(std::span<const float> points);
    void StorePolygon(std::span<const float> points);
    void StoreMeasure(int meas);

private:
    template <class C, class... Args> void Store(Args&&... args) {
        Add(std::make_unique<C>(std::forward<Args>(args)...));
    }
    std::vector<std::unique_ptr<TKpPageList>> PageList;
    int currentPage_ = 0;
};

} // namespace vantrel
