#pragma once
// FViewNodeWrapper: a skin view element offered to a component as an
// IViewNode while the component's view factory makes a view for it. It
// exists for that one call; the component must not keep it.

#include <cstdint>

#include <memory>

#include "gui/plugviews/iplugeditor.h"
#include "gui/skin/attributes/fskinattributelist.h"

class FViewNode;

class FViewNodeWrapper : public IViewNode
{
public:
    // Count 1; the node is not owned and outlives the wrapper.
    explicit FViewNodeWrapper(FViewNode* node) : node(node) {}
    FViewNodeWrapper(const FViewNodeWrapper&) = delete;
    FViewNodeWrapper& operator=(const FViewNodeWrapper&) = delete;

    // FUnknown and IViewNode: this wrapper with a reference.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return ++references; }
    // Deletes the wrapper when the count reaches 0.
    int32_t release() override;

    const char* getName() override;
    const char* getTitle() override;
    const char* getTooltip() override;
    const char* getAttribute(const char* name) override;
    int32_t getAttributeInt(const char* name, int32_t defaultValue) override;
    int32_t getPropertyCount() override;
    const char* getPropertyName(int32_t index) override;
    const char* getPropertyValue(int32_t index) override;
    const char* getProperty(const char* name) override;

    FViewNode* getNode() const { return node; }

private:
    virtual ~FViewNodeWrapper() = default;
    // The element's attributes as the skin writes them, made on first use.
    const FSkinAttributeList& attributes();

    // One thread uses the wrapper, for one call: a plain count.
    int32_t references = 1;
    FViewNode* node;
    std::unique_ptr<FSkinAttributeList> attributeList;
};
