// SPDX-License-Identifier: MIT
/// @file
/// Pictures handed to the print object: a graphic (bitmap, icon or another kind) inside an image holder
/// that carries its on-screen size, as a picture control on a form does.
#pragma once

#include <vantrel/export.h>

#include <memory>

namespace vantrel {

/// What a graphic holds. Only bitmaps and icons are printed; a picture of another kind is recorded empty.
enum class TGraphicKind {
    Bitmap, ///< a bitmap image
    Icon,   ///< an icon
    Other   ///< any other picture format
};

/// A graphic of some backend. Commands keep their own clone, so the caller may change or drop its own.
class VANTREL_EXPORT TGraphic {
public:
    virtual ~TGraphic() = default;
    /// Bitmap, icon or another kind.
    virtual TGraphicKind Kind() const = 0;
    virtual int Width() const = 0;  ///< pixels
    virtual int Height() const = 0; ///< pixels
    /// An independent copy.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

/// The picture holder: its Width and Height are screen pixels and give the picture's natural size.
struct VANTREL_EXPORT TImage {
    /// A picture control's sizing flags (the holder takes its graphic's size; the graphic fills the
    /// holder), copied with the picture; printing places it by Width and Height alone.
    ///@{
    bool AutoSize = true;
    bool Stretch = false;
    ///@}
    int Width = 0;                           ///< screen pixels
    int Height = 0;                          ///< screen pixels
    std::shared_ptr<const TGraphic> Graphic; ///< nothing: an empty picture

    /// Holder sized to the graphic, as an auto-sized picture control is.
    static TImage FromGraphic(std::unique_ptr<TGraphic> graphic) {
        TImage image;
        if (graphic) {
            image.Width = graphic->Width();
            image.Height = graphic->Height();
            image.Graphic = std::move(graphic);
        }
        return image;
    }
};

} // namespace vantrel
