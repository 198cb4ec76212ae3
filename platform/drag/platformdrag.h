#pragma once
// Drags of the headless window system: an in-process model of a drag (items
// in order, each with flavours: a four-character type, flags and bytes or a
// promise) and a scripted TrackDrag.
//
// A promised flavour (added without data) is produced on demand: reading its
// size or data calls the drag's send-data procedure, which answers with
// SetDragItemFlavorData. Flavour data is bounded by kDragMaxFlavorSize.
//
// TrackDrag takes its pointer steps from the drag script (scriptDragSteps):
// each step becomes the live input state (PlatformInput), and the root view
// of the window under the pointer receives the control events "cntl" 18
// (enter), 19 (within), 20 (leave) and 21 (receive) with the drag in the
// parameter kDragRefParam: a window the pointer enters gets enter and then
// within at that point, every later step within. The drawing procedure is called with messages 4
// (idle) and 2 (draw) on every step and 3 (hide) at the end. A step whose
// primary button is up drops: receive, then leave. The loop is bounded: a
// script that ends without a release, or runs past kMaxTrackingSteps, ends
// the drag as cancelled, so a missing release fails a test instead of hanging.
//
// Results are platform status codes (0 success). GUI thread only.

#include <cstdint>
#include <vector>

#include "platform/events/platformevent.h"
#include "platform/events/platforminput.h"

struct OrvDrag;
using DragRef = OrvDrag*;
using DragItemRef = uint32_t;
using FlavorType = uint32_t;
using FlavorFlags = uint32_t;

// A QuickDraw point: vertical first.
struct DragPoint
{
    int16_t v;
    int16_t h;
};

inline constexpr FlavorFlags kFlavorSenderOnly = 0x1;

inline constexpr int32_t kDragNoError = 0;
inline constexpr int32_t kDragParameterError = -50;
inline constexpr int32_t kDragCancelled = -128;
inline constexpr int32_t kDragCantGetFlavor = -1852;
inline constexpr int32_t kDragBadItem = -1853;
inline constexpr int32_t kDragBadFlavor = -1854;
inline constexpr int32_t kDragFlavorTooBig = -1855;

inline constexpr int32_t kDragMaxFlavorSize = 64 * 1024 * 1024;
inline constexpr int32_t kMaxTrackingSteps = 10000;

// Drawing messages.
inline constexpr int16_t kDragDrawMessage = 2;
inline constexpr int16_t kDragHideMessage = 3;
inline constexpr int16_t kDragIdleMessage = 4;

// Control events of the root views.
inline constexpr uint32_t kDragEventClass = platformFourCC("cntl");
inline constexpr uint32_t kDragEnterEvent = 18;
inline constexpr uint32_t kDragWithinEvent = 19;
inline constexpr uint32_t kDragLeaveEvent = 20;
inline constexpr uint32_t kDragReceiveEvent = 21;
inline constexpr uint32_t kDragRefParam = platformFourCC("drag");
inline constexpr uint32_t kDragRefType = platformFourCC("drag");
// Set by the enter handler that would accept a drop.
inline constexpr uint32_t kDragWouldAcceptParam = platformFourCC("ldrf");
inline constexpr uint32_t kDragBooleanType = platformFourCC("bool");

using DragSendDataProc = int32_t (*)(FlavorType type, void* refCon, DragItemRef item, DragRef drag);
// Regions are not modelled: showRegion and hideRegion are null.
using DragDrawingProc = int32_t (*)(int16_t message, const void* showRegion, DragPoint showOrigin,
                                    const void* hideRegion, DragPoint hideOrigin, void* refCon, DragRef drag);

// One step of a scripted drag: the input state it sets, then how long the
// pointer rests there (the manual clock moves on by that many seconds, firing
// the timers due; 0 runs what is due now).
struct DragStep
{
    PlatformInputState input;
    double restSeconds = 0.0;
};

// Replaces the script of the next TrackDrag.
void scriptDragSteps(const std::vector<DragStep>& steps);
int32_t countScriptedDragSteps();

int32_t NewDrag(DragRef* drag);
int32_t DisposeDrag(DragRef drag);

// Adds a flavour to the item with this reference number (the item is made on
// first use, items keep the order they were made in). Null data with size 0
// promises the flavour. kDragBadFlavor when the item has the flavour.
int32_t AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, int32_t size,
                          FlavorFlags flags);
// Supplies a promised flavour's data (from inside the send-data procedure).
int32_t SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, int32_t size,
                              uint32_t offset);
int32_t CountDragItems(DragRef drag, uint16_t* count);
// index counts from 1.
int32_t GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item);
int32_t CountDragItemFlavors(DragRef drag, DragItemRef item, uint16_t* count);
// index counts from 1.
int32_t GetFlavorType(DragRef drag, DragItemRef item, uint16_t index, FlavorType* type);
int32_t GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags);
// A promised flavour is produced first.
int32_t GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, int32_t* size);
// Copies at most *size bytes from offset; *size = the bytes copied.
int32_t GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, int32_t* size, uint32_t offset);

int32_t SetDragSendProc(DragRef drag, DragSendDataProc proc, void* refCon);
int32_t SetDragDrawingProc(DragRef drag, DragDrawingProc proc, void* refCon);
// The drag image: its size in pixels and the offset of its top-left corner
// from the pointer.
int32_t SetDragImage(DragRef drag, int32_t width, int32_t height, float offsetX, float offsetY);
bool getDragImageSize(DragRef drag, int32_t& width, int32_t& height);

// The pointer in global coordinates (pinned is the same point here).
int32_t GetDragMouse(DragRef drag, DragPoint* mouse, DragPoint* pinned);
// The modifiers in window-system flags (shift 0x0200, option 0x0800,
// command 0x0100, control 0x1000).
int32_t GetDragModifiers(DragRef drag, int16_t* modifiers, int16_t* mouseDownModifiers, int16_t* mouseUpModifiers);

// Runs the scripted drag; kDragNoError when it was dropped on a root view
// that took it, kDragCancelled otherwise.
int32_t TrackDrag(DragRef drag);
