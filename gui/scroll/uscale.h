#pragma once
// UScale: the row scale of the toolkit's tables. It maps row numbers to
// vertical pixel positions and back: every row has the default height except
// the rows listed in a short table of exceptions (row number, height), kept
// in ascending row number with unique row numbers. An entry numbered k gives
// its height to the row whose top is getPosition(k - 1).
//
// Heights come from skins, so the default height and every stored height are
// kept at 1 pixel or more: position arithmetic never divides by zero.
//
// The scale also carries a zoom factor within a range, tied by a square law
// to an integer zoom value 0..10000 that a control may edit:
// zoom = min + (max - min) * n * n, n the value's normalised position.
// "BeginEdit" and "EndEdit" of that value go to the edit receiver with the
// scale added as object attribute "Scale".
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class UIntValue;

class UScale : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UScale, CmObject)
public:
    static constexpr int32_t kZoomSteps = 10000;

    struct Entry
    {
        int32_t row;
        int32_t height;
        bool operator==(const Entry& other) const = default;
    };

    // Empty table, default height 20, the zoom clamped to the range; the
    // construction announces nothing.
    UScale(double zoom = 1.0, double zoomMin = 0.0, double zoomMax = 1.0);
    ~UScale() override;
    // Every field; the zoom value and the edit receiver are shared.
    CmObject* clone() const override;
    // Same zoom range, zoom, default height and entries.
    bool isEqual(const CmObject& other) const override;
    // Edits of the zoom value set the zoom.
    void update(CmObject* subject, int32_t message) override;
    // Forwards the zoom value's edit brackets to the edit receiver (1);
    // everything else 0.
    int32_t handleMessage(FMessage* message) override;

    virtual int32_t getUserValue() { return userValue; }
    virtual void setUserValue(int32_t value) { userValue = value; }
    virtual void* getUserObject() { return userObject; }
    virtual void setUserObject(void* object) { userObject = object; }

    // Clamped to the range; moves the zoom value to sqrt((z - min) / (max - min)).
    virtual void setZoom(double zoom);
    virtual double getZoom() { return zoom; }
    // Makes the scale the zoom value's controller and answers the value.
    virtual UIntValue* getZoomValue();
    // False when min >= max or the range is unchanged; else stores it and
    // re-applies the zoom.
    virtual bool setZoomRange(double minimum, double maximum);
    virtual double getZoomMax() { return zoomMax; }
    virtual double getZoomMin() { return zoomMin; }

    virtual int32_t getExceptionCount() { return int32_t(entries.size()); }
    // At least 1 pixel.
    virtual void setDefaultHeight(int32_t height);
    virtual int32_t getDefaultHeight() { return defaultHeight; }
    // An existing entry for row only takes the height; otherwise the entry
    // is inserted and the rows after it move one down. Heights below 1
    // become 1.
    virtual void insertRow(int32_t row, int32_t height);
    // Drops row's own entry (if any), then moves the rows after it one up.
    virtual void removeRow(int32_t row);
    virtual void removeAllExceptions();
    // The height of the entry at index; 0 outside the table.
    virtual int32_t getExceptionHeight(int32_t index);
    // The top of row; true.
    virtual bool getPosition(int32_t row, int32_t& top) { return getPosition(row, top, 0); }
    virtual bool getPosition(int32_t row, int32_t& top, int32_t spare);
    // The row at a position; true when an entry lies at or after it.
    virtual bool getRowAt(int32_t position, int32_t& row);
    virtual int32_t unzoomPixels(int32_t pixels) { return int32_t(pixels / zoom); }
    virtual int32_t unzoomPixels(double pixels) { return int32_t(pixels / zoom); }
    virtual int32_t zoomPixels(int32_t pixels) { return int32_t(pixels * zoom); }
    virtual int32_t zoomPixels(double pixels) { return int32_t(pixels * zoom); }

    void setNotifying(bool state) { notifying = state; }
    void setEditReceiver(CmObject* receiver) { editReceiver = receiver; }
    // The zoom value's edit-bracket reporting ("BeginEdit"/"EndEdit").
    bool isZoomEditReported();
    void setZoomEditReported(bool state);

    const std::vector<Entry>& getEntries() const { return entries; }

private:
    UScale(const UScale& other);
    void announce();

    std::vector<Entry> entries;
    bool notifying = false;
    int32_t userValue = 0;
    void* userObject = nullptr;
    int32_t defaultHeight = 20;
    double zoom = 1.0;
    double zoomMin;
    double zoomMax;
    CmRef<UIntValue> zoomValue;
    CmObject* editReceiver = nullptr;
};
