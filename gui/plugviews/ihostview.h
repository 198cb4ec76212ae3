#pragma once
// The interfaces of a host view: a component that draws its own user
// interface asks the host (through the host classes) for an IHostView,
// sets itself as its client and draws through the IDrawContext it is
// handed. IHostView2 converts points, IScheme answers the current scheme's
// colours, metrics and fonts, IPolygon is a polygon the client builds and
// draws through the context.
//
// Points and rectangles are plain 32-bit FTypes values; colours are
// 0xRRGGBB integers.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/funknown.h"

class IDrawContext;
class IScheme;

// What a host view asks of its client; everything else goes through
// IPlugView and IPlugView2 when the client offers them.
class IHostViewClient : public FUnknown
{
public:
    // Draws the area to update (view coordinates) through the context,
    // which lives only during the call.
    virtual void draw(IDrawContext* context, const FTypes::Rect& update) = 0;
    // A mouse press in view coordinates with the modifier flags; 0 handled.
    virtual int32_t onMouseDown(int32_t x, int32_t y, int32_t modifiers) = 0;

protected:
    ~IHostViewClient() = default;
};

class IHostView : public FUnknown
{
public:
    // Null clears the client.
    virtual void setClient(IHostViewClient* client) = 0;
    // The rectangle, or the whole view for null.
    virtual void invalidate(const FTypes::Rect* rect) = 0;
    virtual void redraw(const FTypes::Rect* rect) = 0;
    // 1 primary, 2 middle, 4 secondary.
    virtual void getMouseButtons(int32_t& buttons) = 0;
    virtual void getMousePosition(int32_t& x, int32_t& y) = 0;
    // The view's own IScheme; no reference is added.
    virtual void getScheme(IScheme*& scheme) = 0;

    // FE89F65F-C2784099-AD9C9424-A61BC938
    static const FUID iid;

protected:
    ~IHostView() = default;
};

class IHostView2 : public FUnknown
{
public:
    // From view coordinates, in place; 0.
    virtual int32_t localToWindow(FTypes::Point& point) = 0;
    virtual int32_t localToScreen(FTypes::Point& point) = 0;

    // D47F0778-0AAA4C74-897CA808-AC43B590
    static const FUID iid;

protected:
    ~IHostView2() = default;
};

class IScheme : public FUnknown
{
public:
    // 0, or 1 (out untouched) for a name the scheme does not know.
    virtual int32_t getColor(const char* name, int32_t& color) = 0;
    virtual int32_t getMetric(const char* name, int32_t& value) = 0;
    // The scheme's own font object (a UFont, no reference added); 1 and
    // null for a name that is not a font name.
    virtual int32_t getFont(const char* name, FUnknown*& font) = 0;

    // A142ACAC-FCE644C3-9771DD29-5901F67F
    static const FUID iid;

protected:
    ~IScheme() = default;
};

// Drawing on the host's device; the modes of the shapes are 0 frame,
// 1 fill, 2 fill then frame (any other draws nothing). Objects handed in
// (fonts, polygons, bitmaps) are used only when they are of the toolkit
// class the operation expects.
class IDrawContext : public FUnknown
{
public:
    virtual void setPen(int32_t color, int32_t width, float alpha) = 0;
    virtual void setBrush(int32_t color, float alpha) = 0;
    // A null or empty name keeps the current face.
    virtual void setFont(const char* name, int32_t size, int32_t style, float scale) = 0;
    virtual void setFontObject(FUnknown* font) = 0;
    virtual void setTextColor(int32_t color) = 0;
    virtual void drawLine(const FTypes::Point& from, const FTypes::Point& to) = 0;
    virtual void drawRect(const FTypes::Rect& rect, int32_t mode) = 0;
    virtual void drawEllipse(const FTypes::Rect& rect, int32_t mode) = 0;
    virtual void drawPolygon(FUnknown* polygon, int32_t mode) = 0;
    virtual void drawPolyline(FUnknown* polygon) = 0;
    virtual void drawText(const char* text, const FTypes::Rect& rect, int32_t alignment, int32_t inset) = 0;
    virtual void getTextWidth(const char* text, int32_t& width) = 0;
    virtual void drawBitmap(FUnknown* bitmap, const FTypes::Point& where) = 0;
    virtual void setClipRect(const FTypes::Rect& rect) = 0;
    virtual void getClipRect(FTypes::Rect& rect) = 0;
    virtual void drawBitmapRect(FUnknown* bitmap, const FTypes::Rect& source, const FTypes::Rect& destination) = 0;
    virtual void scrollRect(const FTypes::Rect& rect, const FTypes::Point& offset) = 0;
    virtual void drawBitmapAlpha(FUnknown* bitmap, const FTypes::Rect& source, const FTypes::Rect& destination,
                                 uint8_t alpha) = 0;

    // 16F6C1B5-6D8948E9-AAF45D33-B5EE82F2
    static const FUID iid;

protected:
    ~IDrawContext() = default;
};

class IPolygon : public FUnknown
{
public:
    virtual void addPoint(const FTypes::Point& point) = 0;
    virtual void clear() = 0;

    // 5C208435-B7864DC6-BD23ED67-324F04E1
    static const FUID iid;

protected:
    ~IPolygon() = default;
};
