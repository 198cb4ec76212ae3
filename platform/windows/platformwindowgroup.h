#pragma once
// PlatformWindowGroup: a group of native windows that the window system keeps
// together. A group has attribute bits, a parent group and a reference count;
// a window holds one reference of the group it is in. Each window class has a
// class group of its own that lives for the whole process; a new window
// starts in the group of its class.
//
// GUI thread only.

#include <cstdint>

class PlatformWindowGroup
{
public:
    // Attribute bits.
    static constexpr uint32_t kSelectAsLayer = 0x1;
    static constexpr uint32_t kMoveTogether = 0x2;
    static constexpr uint32_t kLayerTogether = 0x4;
    static constexpr uint32_t kSharedActivation = 0x8;
    static constexpr uint32_t kHideOnCollapse = 0x10;

    // A new group with one reference (the caller's); the parent, when there
    // is one, is retained by the group.
    static PlatformWindowGroup* create(uint32_t attributes, PlatformWindowGroup* parent);
    // The group of a window class; never released. Null for class 0.
    static PlatformWindowGroup* getClassGroup(uint32_t windowClass);

    // Class groups are not counted.
    void retain()
    {
        if (windowClass == 0)
            ++references;
    }
    // The last release frees the group and releases its parent.
    void release();
    int32_t getReferenceCount() const { return references; }

    uint32_t getAttributes() const { return attributes; }
    void setAttributes(uint32_t value) { attributes = value; }
    void changeAttributes(uint32_t set, uint32_t clear) { attributes = (attributes | set) & ~clear; }
    PlatformWindowGroup* getParent() const { return parent; }
    // Retains the new parent and releases the old one.
    void setParent(PlatformWindowGroup* group);
    // The class group of a window class answers the class, others 0.
    uint32_t getWindowClass() const { return windowClass; }

private:
    PlatformWindowGroup(uint32_t attributes, uint32_t windowClass) : attributes(attributes), windowClass(windowClass) {}
    ~PlatformWindowGroup() = default;
    PlatformWindowGroup(const PlatformWindowGroup&) = delete;
    PlatformWindowGroup& operator=(const PlatformWindowGroup&) = delete;

    int32_t references = 1;
    uint32_t attributes;
    uint32_t windowClass;
    PlatformWindowGroup* parent = nullptr;
};
