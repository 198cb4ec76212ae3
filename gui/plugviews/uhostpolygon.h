#pragma once
// UHostPolygon: the IPolygon a host-view client builds point by point and
// then draws through its drawing context. Made by the host class under the
// IPolygon identifier with one reference (its creator's).

#include "gui/geometry/upolygon.h"
#include "gui/plugviews/ihostview.h"

class UHostPolygon : public CmObject, public IPolygon
{
    CM_DECLARE_CLASS(UHostPolygon, CmObject)
public:
    // Room for 24 points to begin with.
    static constexpr int16_t kInitialCapacity = 48;

    UHostPolygon() : polygon(kInitialCapacity) {}
    UHostPolygon(const UHostPolygon& other) : CmObject(other), IPolygon(), polygon(other.polygon) {}
    UHostPolygon& operator=(const UHostPolygon&) = delete;

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    void addPoint(const FTypes::Point& point) override { polygon.addPoint(point); }
    void clear() override { polygon.clear(); }

    const UPolygon& getPolygon() const { return polygon; }

private:
    UPolygon polygon;
};
