// SVG drawings held by handle for the program's own pictures: the bytes are kept once and each
// scale's rasterisation is made on first use and kept with the handle.

#include "duilib/render/UIRender.h"

#include "reslib/reslib.h"

#include <cmath>
#include <map>
#include <vector>

namespace DuiLib {

// An SVG handle, made by SVGLoadFromResource and owned by the caller until SVGFree.
// SVGPrepareBitmap fills rasters, keyed by scale in percent, from the kept bytes; width and height
// stay in picture units at every scale.
struct TSvgImage {
    std::vector<uint8_t> bytes;
    double width{0};
    double height{0};
    std::map<int, std::shared_ptr<TImageData>> rasters;
};

TSvgImage* CRenderEngine::SVGLoadFromResource(ResModule /*module*/, const std::wstring& name, const std::wstring& type)
{
    std::vector<uint8_t> bytes = LoadResourceBytes(name, type);
    if (bytes.empty())
        return nullptr;
    // Decoding at scale 1 both proves the bytes are a vector picture and yields its unit size; the
    // result then serves as the 100 percent raster.
    std::shared_ptr<TImageData> probe = TImageData::Decode(bytes, 1.0, PictureSource::Own);
    if (!probe || !probe->IsVector())
        return nullptr;
    auto* image = new TSvgImage;
    image->bytes = std::move(bytes);
    image->width = probe->Width();
    image->height = probe->Height();
    image->rasters[100] = std::move(probe);
    return image;
}

bool CRenderEngine::SVGPrepareBitmap(TSvgImage* image, int scalePercent, cairo_surface_t** bitmap, int* width,
                                     int* height, bool* alpha)
{
    if (image == nullptr || bitmap == nullptr)
        return false;
    const int percent = scalePercent > 0 ? scalePercent : 100;
    // Indexing inserts an empty entry for a new scale, so a failed decode erases it below; 150
    // decodes at 1.5.
    std::shared_ptr<TImageData>& raster = image->rasters[percent];
    if (!raster)
        raster = TImageData::Decode(image->bytes, percent / 100.0, PictureSource::Own);
    if (!raster || raster->Surface(0) == nullptr) {
        image->rasters.erase(percent);
        return false;
    }
    // The caller gets its own reference, to be released with cairo_surface_destroy; it stays valid
    // after SVGFree.
    cairo_surface_t* surface = raster->Surface(0);
    *bitmap = cairo_surface_reference(surface);
    // Sizes here are in pixels, unlike SVGGetWidth and SVGGetHeight.
    if (width)
        *width = cairo_image_surface_get_width(surface);
    if (height)
        *height = cairo_image_surface_get_height(surface);
    if (alpha)
        *alpha = true;
    return true;
}

double CRenderEngine::SVGGetWidth(const TSvgImage* image)
{
    return image ? image->width : 0;
}

double CRenderEngine::SVGGetHeight(const TSvgImage* image)
{
    return image ? image->height : 0;
}

void CRenderEngine::SVGFree(TSvgImage* image)
{
    delete image;
}

} // namespace DuiLib
