/*
 * Fixes the values of the interface ids at compile time, one constant for each interface that the
 * header declares. Including that header first matters, because a const object at namespace scope
 * stays private to its unit unless an earlier extern declaration gives it external linkage.
 * Outside objects are asked for interfaces by these values, so a changed word makes the two sides
 * miss each other.
 */
#include "io/startup/interfaceids.h"

namespace InterfaceIds
{

// constinit stops the build if the value would need run-time code, so static objects of other
// units can use the id while they initialise.
constinit const FUID Parameter(0x0466B780, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID PlugController(0x0466B781, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID PlugConditionTest(0x4C9BD1A4, 0x68FB4D77, 0x8DEDCCF9, 0x4F01415D);
constinit const FUID PlugSubControllers(0xE9E38A1D, 0xBFA84FBF, 0xA35B5F00, 0x907B66E1);
constinit const FUID PlugEditNotification(0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22);
constinit const FUID PlugApplyHandler(0x4E1CA221, 0x835F4145, 0xAA605EE8, 0x1C07BE14);
constinit const FUID PlugViewCreator(0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116);
constinit const FUID HostView(0xFE89F65F, 0xC2784099, 0xAD9C9424, 0xA61BC938);
constinit const FUID HostView2(0xD47F0778, 0x0AAA4C74, 0x897CA808, 0xAC43B590);
constinit const FUID Scheme(0xA142ACAC, 0xFCE644C3, 0x9771DD29, 0x5901F67F);
constinit const FUID DrawContext(0x16F6C1B5, 0x6D8948E9, 0xAAF45D33, 0xB5EE82F2);
constinit const FUID Polygon(0x5C208435, 0xB7864DC6, 0xBD23ED67, 0x324F04E1);
constinit const FUID PlugValueLink(0x6A1937C8, 0x5B9B4C5F, 0xBAA6082C, 0xEEAB330F);
constinit const FUID PlugValueController(0xAF872C18, 0x62314AFF, 0xB5865060, 0x90323835);
constinit const FUID PlugEditorView(0xBB0E69FE, 0x9D7242C8, 0xB875F92A, 0xBE66FAAA);
// Differs from Parameter and PlugController in the first word alone (ending in 83 against 80 and
// 81), so comparing only the later words would confuse the three.
constinit const FUID PlugSkinEditor(0x0466B783, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID PlugSkinFileSystem(0x4B99140E, 0x67E44D4C, 0xA93F8F4F, 0xCEE79F70);
constinit const FUID PlugConditionAndView(0x5DB44BA4, 0xF1F741D5, 0xBD3121B9, 0x58BA994B);

}  // namespace InterfaceIds
