// The identifiers of the browser node interfaces.

#include "base/object/cmobject.h"
#include "browser/nodes/icategorynode.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/iprogramitem.h"
#include "browser/nodes/isamplenode.h"

// Each interface needs a value of its own, since a query tells interfaces apart by it; constinit
// has the values ready before any start-up code runs.
constinit const FUID ISampleNode::iid(0x78521FBE, 0x726B4C4A, 0xA492A51E, 0x6F09E4B6);
constinit const FUID ICategoryNode::iid(0xE3D38394, 0x6C2F4853, 0x99CBF885, 0x446F2AA3);
constinit const FUID IProgramItem::iid(0x543E03A4, 0x9D024DE6, 0xBB53BF7B, 0xF14B3D68);
constinit const FUID IImportHost::iid(0x6A0C1E52, 0x3F1B4D7A, 0x9E275B8C, 0x41D0F3A6);
