// Build step: rasterises the program's own SVG pictures at the given scales into a C++ source of
// PNG files, the table of duilib/render/PrerenderedPictures.h. The pictures come out as the
// program's SVG decoder draws them: its size rules (intrinsic size, else the view box; pixels
// rounded up) and one render of the whole document into that viewport.
//
//   qbt_prerender_pictures OUT.cpp PERCENT[,PERCENT...] PICTURE...
//
// A picture is drawn when its content is an SVG, whatever its name says (many are named .png);
// the others (real PNG files) are passed over.

#include "duilib/render/PrerenderedPictures.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PrerenderOutput {
    std::string name;
    uint64_t hash{0};
    size_t svgBytes{0};
    int percent{0};
    int unitWidth{0};
    int unitHeight{0};
    std::string png;
};

cairo_status_t PrerenderAppend(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// False (with a message) when the SVG cannot be drawn; the program then draws it itself.
bool PrerenderOne(const std::vector<unsigned char>& svg, int percent, PrerenderOutput& out)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
    if (handle == nullptr) {
        std::fprintf(stderr, "prerender: %s not readable: %s\n", out.name.c_str(), error ? error->message : "?");
        if (error)
            g_error_free(error);
        return false;
    }
    double width = 0;
    double height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    const double scale = percent / 100.0;
    const double pixelWidth = std::ceil(width * scale);
    const double pixelHeight = std::ceil(height * scale);
    if (!(pixelWidth >= 1 && pixelHeight >= 1 && pixelWidth <= 4096 && pixelHeight <= 4096)) {
        std::fprintf(stderr, "prerender: %s has no usable size\n", out.name.c_str());
        g_object_unref(handle);
        return false;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, pixelWidth, pixelHeight};
    const gboolean rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    bool ok = rendered != FALSE;
    if (ok) {
        cairo_surface_flush(surface);
        ok = cairo_surface_write_to_png_stream(surface, PrerenderAppend, &out.png) == CAIRO_STATUS_SUCCESS;
    } else {
        std::fprintf(stderr, "prerender: %s not drawable: %s\n", out.name.c_str(), error ? error->message : "?");
    }
    if (error)
        g_error_free(error);
    cairo_surface_destroy(surface);
    out.percent = percent;
    out.unitWidth = static_cast<int>(std::ceil(width));
    out.unitHeight = static_cast<int>(std::ceil(height));
    return ok;
}

std::vector<int> PrerenderPercents(const std::string& list)
{
    std::vector<int> percents;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (const int percent = std::atoi(item.c_str()); percent > 0 && percent <= 400)
            percents.push_back(percent);
    return percents;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp PERCENT[,PERCENT...] PICTURE...\n", argv[0]);
        return 2;
    }
    const std::vector<int> percents = PrerenderPercents(argv[2]);
    std::vector<PrerenderOutput> outputs;
    std::set<std::pair<uint64_t, size_t>> drawn;
    for (int i = 3; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::vector<unsigned char> svg{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.good() && !file.eof()) {
            std::fprintf(stderr, "prerender: %s not readable\n", argv[i]);
            return 1;
        }
        if (!DuiLib::LooksLikeSvgText(svg.data(), svg.size()))
            continue;
        // Pictures of the same bytes under two names are found by their bytes: drawn once.
        const uint64_t hash = DuiLib::PrerenderedHash(svg.data(), svg.size());
        if (!drawn.insert({hash, svg.size()}).second)
            continue;
        for (const int percent : percents) {
            PrerenderOutput out;
            out.name = argv[i];
            out.hash = hash;
            out.svgBytes = svg.size();
            if (PrerenderOne(svg, percent, out))
                outputs.push_back(std::move(out));
        }
    }
    // One scale's pictures side by side in the program's read-only data: a room draws at one
    // scale, and the pages it reads stay few instead of spread over every scale's.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const PrerenderOutput& a, const PrerenderOutput& b) { return a.percent < b.percent; });

    std::ostringstream code;
    code << "// Made by the build from the program's own SVG pictures (qbt_prerender_pictures).\n"
            "#include \"duilib/render/PrerenderedPictures.h\"\n\nnamespace DuiLib {\n\nnamespace {\n\n";
    for (size_t n = 0; n < outputs.size(); ++n) {
        const std::string& png = outputs[n].png;
        code << "// " << outputs[n].name.substr(outputs[n].name.find_last_of('/') + 1) << " at " << outputs[n].percent
             << "%\nconst unsigned char g_prerenderedPng" << n << "[] = {";
        for (size_t i = 0; i < png.size(); ++i)
            code << (i % 24 == 0 ? "\n" : "") << static_cast<unsigned>(static_cast<unsigned char>(png[i])) << ',';
        code << "};\n\n";
    }
    code << "const PrerenderedPicture g_prerenderedTable[] = {\n";
    for (size_t n = 0; n < outputs.size(); ++n) {
        const PrerenderOutput& o = outputs[n];
        code << "    {" << o.hash << "ULL, " << o.svgBytes << ", " << o.percent << ", " << o.unitWidth << ", "
             << o.unitHeight << ", g_prerenderedPng" << n << ", sizeof g_prerenderedPng" << n << "},\n";
    }
    if (outputs.empty())
        code << "    {0, 0, 0, 0, 0, nullptr, 0},\n";
    code << "};\n\n} // namespace\n\nconst PrerenderedPicture* const kPrerenderedPictures = g_prerenderedTable;\n"
            "const size_t kPrerenderedPictureCount = "
         << outputs.size() << ";\n\n} // namespace DuiLib\n";

    // Written only when changed, so an unchanged table compiles nothing anew.
    const std::string text = code.str();
    {
        std::ifstream old(argv[1], std::ios::binary);
        const std::string previous{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
        if (previous == text)
            return 0;
    }
    std::ofstream written(argv[1], std::ios::binary | std::ios::trunc);
    written << text;
    return written.good() ? 0 : 1;
}
