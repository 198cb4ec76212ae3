/*
 * Defines the identifiers by which queryInterface tells the host-side interfaces apart; constinit
 * fixes them before any dynamic initialisation can read them.
 */
#include "gui/plugviews/ihostview.h"

constinit const FUID IHostView::iid(0xFE89F65F, 0xC2784099, 0xAD9C9424, 0xA61BC938);
constinit const FUID IHostView2::iid(0xD47F0778, 0x0AAA4C74, 0x897CA808, 0xAC43B590);
constinit const FUID IScheme::iid(0xA142ACAC, 0xFCE644C3, 0x9771DD29, 0x5901F67F);
constinit const FUID IDrawContext::iid(0x16F6C1B5, 0x6D8948E9, 0xAAF45D33, 0xB5EE82F2);
constinit const FUID IPolygon::iid(0x5C208435, 0xB7864DC6, 0xBD23ED67, 0x324F04E1);
