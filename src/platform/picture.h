/// @file
/// Pictures handed to the print object: a graphic (bitmap, icon or another kind) inside an image holder
/// that carries its on-screen size, as a picture control on a form does.
#pragma once

#include <vantrel/export.h>

#include <memory>

namespace vantrel {

enum class TGraphicKind { Bitmap, Icon, Other };

/// A graphic of some backend. Commands keep their own clone, so the caller may change or drop its own.
class VANTREL_EXPORT TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual TGraphicKind Kind() const = 0;
    virtual int Width() const = 0;  ///< pixels
    virtual int Height() const = 0; ///< pixels
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

/// The picture holder: its Width and Height are screen pixels and give the picture's natural size.
struct VANTREL_EXPORT TImage {
    bool AutoSize = true;
    bool Stretch = false;
    int Width = 0;
    int Height = 0;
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
