/*
 * Gives the drag pack its auto-scroller factory during static initialisation.
 */
#include "gui/overlays/udragautoscroll.h"

#include "gui/dataexchange/udragpack.h"

namespace
{

[[maybe_unused]] const bool factoryRegistered = (UDragPack::setScrollerFactory(&UDragAutoScroll::create), true);

}  // namespace
