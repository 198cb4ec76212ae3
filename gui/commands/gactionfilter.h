#pragma once
// GActionFilter: the test that searches of actions and action processors
// apply to each action they meet. Not a CmObject: whoever holds a filter
// deletes it through the virtual destructor.

class GAction;

class GActionFilter
{
public:
    virtual ~GActionFilter() = default;

    virtual bool matches(GAction* action) const = 0;
    // A filter of the same kind and settings, owned by the caller. A filtered
    // processor's copy holds a filter of its own through it.
    virtual GActionFilter* clone() const = 0;
};
