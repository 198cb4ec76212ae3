#pragma once
// GPrefLink: a preference entry that shows a clickable link (the entry's
// name, opening the address) on its group's page.

#include "appframework/preferences/gpreference.h"

class GPrefLink : public GPreference
{
    CM_DECLARE_CLASS(GPrefLink, GPreference)
public:
    // link is not copied: a static text that outlives the entry.
    explicit GPrefLink(const char* name = nullptr, const char* link = nullptr) : GPreference(name), link(link) {}
    GPrefLink(const GPrefLink& other) = default;
    GPrefLink& operator=(const GPrefLink&) = delete;
    ~GPrefLink() override = default;

    // A link view showing the name and opening the link; null without a
    // name or a link.
    UView* createEditor(const FTypes::Rect& rect) override;
    bool isValueItem() const override { return true; }
    const char* getLink() const { return link; }

private:
    const char* link;
};
