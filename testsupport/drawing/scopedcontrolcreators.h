#pragma once
// The schemes' control creators, put back as a scope found them. A toolkit
// start-up registers them for the rest of the process (scroll views then get
// their bars, dialogs their buttons); a test that starts the toolkit keeps
// one of these for as long as the start-up's effects may last.

#include <cstdint>

#include "gui/schemes/uscheme.h"

namespace testsupport
{

class ScopedControlCreators
{
public:
    ScopedControlCreators()
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
        {
            creators[kind] = UScheme::setControlCreator(kind, nullptr);
            UScheme::setControlCreator(kind, creators[kind]);
        }
    }
    ~ScopedControlCreators()
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            UScheme::setControlCreator(kind, creators[kind]);
    }
    ScopedControlCreators(const ScopedControlCreators&) = delete;
    ScopedControlCreators& operator=(const ScopedControlCreators&) = delete;

private:
    UScheme::ControlCreator creators[UScheme::kControlKindCount] = {};
};

}  // namespace testsupport
