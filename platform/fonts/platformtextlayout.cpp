/*
 * Lays out and draws UTF-8 text with pango on a cairo context. Creating a layout turns a font id
 * into a fontconfig pattern, then into a pango description, and binds that to a context from one
 * font map shared by the process. The style is fixed from then on; only the text changes, and
 * measuring reads the same pango layout that drawing shows. A mutex guards the font map, which is
 * replaced when the font configuration's generation changes, while the draw watcher is a plain
 * global without a lock.
 */
#include "platform/fonts/platformtextlayout.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/fonts/fontconfigstate.h"
#include "platform/graphics/platformgraphicscontext.h"

struct PlatformTextLayout::Native
{
    PangoLayout* layout = nullptr;
};

namespace
{

PlatformTextDrawWatcher* textDrawWatcher = nullptr;

std::mutex fontMapMutex;
PangoFontMap* fontMap = nullptr;
uint32_t fontMapGeneration = 0;

// A context on a font map over the current configuration, remade when the
// configuration was rebuilt or gained fonts. Null when pango fails.
PangoContext* createContext()
{
    std::lock_guard<std::mutex> lock(fontMapMutex);
    // Read before the configuration is acquired: if it changes in between, the older number is
    // stored and the next call rebuilds the map instead of keeping a stale one.
    const uint32_t generation = fontconfigstate::getGeneration();
    if (!fontMap || generation != fontMapGeneration)
    {
        // This drops only our own reference. Contexts made earlier hold theirs, so existing
        // layouts keep working with the old map.
        if (fontMap)
            g_object_unref(fontMap);
        // Stays null if the rebuild fails, so the next call tries again.
        fontMap = nullptr;
        FcConfig* config = fontconfigstate::acquireConfig();
        PangoFontMap* map = pango_cairo_font_map_new();
        // Pango picks its font backend by platform, so the map is checked to be a fontconfig one
        // before the cast.
        if (map && config && PANGO_IS_FC_FONT_MAP(map))
        {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
            fontMap = map;
            fontMapGeneration = generation;
        }
        else if (map)
            g_object_unref(map);
        if (config)
            FcConfigDestroy(config);
    }
    if (!fontMap)
        return nullptr;
    PangoContext* context = pango_font_map_create_context(fontMap);
    // Unhinted metrics: widths follow the font's design, not the pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

}  // namespace

std::unique_ptr<PlatformTextLayout> PlatformTextLayout::create(const Style& style)
{
    FcPattern* pattern = fontconfigstate::copyPattern(style.fontId);
    if (!pattern)
        return nullptr;
    // FALSE leaves the size out of the description; it is set further down.
    PangoFontDescription* description = pango_fc_font_description_from_pattern(pattern, FALSE);
    FcPatternDestroy(pattern);
    PangoContext* context = createContext();
    if (!context)
    {
        pango_font_description_free(description);
        return nullptr;
    }

    if (style.bold)
        pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    if (style.italic)
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    // Asking for both stretches cancels out, and the face then keeps its own stretch, as it does
    // when neither is asked for.
    if (style.condensed != style.extended)
        pango_font_description_set_stretch(description,
                                           style.condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_EXPANDED);
    // An absolute size is not scaled by the screen resolution. Pango counts 1024 units to the
    // pixel, so size 12 becomes 12288.
    pango_font_description_set_absolute_size(description, double(style.size) * PANGO_SCALE);

    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_foreground_new(style.color.red, style.color.green, style.color.blue));
    if (style.underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, "", 0);

    Native* native = new Native;
    native->layout = layout;
    return std::unique_ptr<PlatformTextLayout>(new PlatformTextLayout(style, native));
}

PlatformTextLayout::~PlatformTextLayout()
{
    g_object_unref(native->layout);
    delete native;
}

void PlatformTextLayout::setText(const char* utf8)
{
    pango_layout_set_text(native->layout, utf8 ? utf8 : "", -1);
}

void PlatformTextLayout::getPixelSize(int32_t& width, int32_t& height) const
{
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(native->layout, &w, &h);
    width = w;
    height = h;
}

double PlatformTextLayout::getAdvance() const
{
    // Kept in pango units until the division, so a right edge of 12800 units gives 12.5 pixels.
    PangoRectangle logical;
    pango_layout_get_extents(native->layout, nullptr, &logical);
    return double(logical.x + logical.width) / PANGO_SCALE;
}

void PlatformTextLayout::draw(PlatformGraphicsContext& context, float x, float y) const
{
    cairo_t* cairo = context.getCairo();
    cairo_save(cairo);
    pango_cairo_update_layout(cairo, native->layout);
    // Pango places a layout by its top-left corner, so the start is raised by the baseline's
    // depth: y = 100 with a baseline of 12.5 puts the top at 87.5.
    const double baseline = double(pango_layout_get_baseline(native->layout)) / PANGO_SCALE;
    cairo_new_path(cairo);
    cairo_move_to(cairo, double(x), double(y) - baseline);
    PlatformTextDrawWatcher::Text watched;
    if (textDrawWatcher)
    {
        PangoRectangle ink;
        pango_layout_get_pixel_extents(native->layout, &ink, nullptr);
        // The ink box is mapped through the current matrix, which may flip or scale it, hence the
        // min and max below. Device edges 10.3 and 20.2 give left 9 and right 22.
        double x1 = double(x) + ink.x, y1 = double(y) - baseline + ink.y;
        double x2 = x1 + ink.width, y2 = y1 + ink.height;
        cairo_user_to_device(cairo, &x1, &y1);
        cairo_user_to_device(cairo, &x2, &y2);
        // The string belongs to the layout and is valid only until its text changes.
        watched.utf8 = pango_layout_get_text(native->layout);
        watched.color = style.color;
        watched.cairo = cairo;
        // A pixel of antialiasing on each side.
        watched.left = int32_t(std::floor(std::min(x1, x2))) - 1;
        watched.top = int32_t(std::floor(std::min(y1, y2))) - 1;
        watched.right = int32_t(std::ceil(std::max(x1, x2))) + 1;
        watched.bottom = int32_t(std::ceil(std::max(y1, y2))) + 1;
        textDrawWatcher->willDrawText(watched);
    }
    pango_cairo_show_layout(cairo, native->layout);
    if (textDrawWatcher)
        textDrawWatcher->didDrawText(watched);
    // The path is not part of what cairo_save keeps, so the current point set above has to be
    // dropped by hand.
    cairo_new_path(cairo);
    cairo_restore(cairo);
}

PlatformTextDrawWatcher* PlatformTextLayout::setDrawWatcher(PlatformTextDrawWatcher* watcher)
{
    PlatformTextDrawWatcher* previous = textDrawWatcher;
    textDrawWatcher = watcher;
    return previous;
}
