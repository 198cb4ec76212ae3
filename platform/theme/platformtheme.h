#pragma once
// PlatformTheme: our own flat painters for the platform's themed surfaces.
// Each fills with plain colours on a graphics context, in the context's
// current user space.

class PlatformGraphicsContext;

namespace PlatformTheme
{

// The active dialog background, one flat light grey (0xECECEC), over the
// rectangle (x, y, width, height). The context's state is left as it was.
void fillDialogBackground(PlatformGraphicsContext& context, float x, float y, float width, float height);

}  // namespace PlatformTheme
