#pragma once
// UCustomViewLayouts: several custom view settings offered as alternative
// layouts of one UExtCustomView. The layouts are the "customsettings"
// elements whose names begin with the layouts name; the user picks one from
// the "Layout" menu, the view takes the settings of the chosen layout, and
// the choice is kept in the defaults group named after the layouts (key
// "Layout" = the chosen element's name).
//
// As a controller it hands out proxy values for "customview.visible.<item>"
// that follow the item of that name in whichever layout is current, and
// show nothing while the current layout has no such item.
//
// Lifetime: made by UIDescription::getCustomViewLayouts; the view takes over
// that reference and releases it when it goes, after storing the choice.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/values/interfaces/icontroller.h"

class UCustomLayoutItem;
class UCustomViewSettings;
class UExtCustomView;
class UMenu;
class UValueProxy;

class UCustomViewLayouts : public CmObject
{
    CM_DECLARE_CLASS(UCustomViewLayouts, CmObject)
public:
    // The defaults key of the chosen layout.
    static constexpr const char* kLayoutKey = "Layout";

    UCustomViewLayouts() = default;
    // No layouts, no values, no view or controller.
    explicit UCustomViewLayouts(const char* name);
    // Layouts cloned, values copied; the view shared, the controller held.
    UCustomViewLayouts(const UCustomViewLayouts& other);
    UCustomViewLayouts& operator=(const UCustomViewLayouts&) = delete;
    ~UCustomViewLayouts() override;

    const FString& getName() const { return name; }
    const CmLinkedList& getLayouts() const { return layouts; }
    UExtCustomView* getView() const { return view; }
    IController* getController() const { return controller; }
    // The face through which views reach the proxy values.
    IController* asController() { return &face; }

    // Taken over.
    void addLayout(UCustomLayoutItem* entry);
    UCustomLayoutItem* findLayout(const char* layoutName) const;
    // The view is not counted; the controller is held.
    void setView(UExtCustomView* newView, IController* newController);
    // The stored layout, else the default one, else the first: new
    // settings for it (the caller's reference) that know these layouts;
    // null when there is no layout or its settings cannot be built.
    UCustomViewSettings* createInitialSettings();
    // Stores the name of the view's current settings as the choice.
    void saveLayoutChoice();
    // A new "Layout" menu (the caller owns it): one entry per layout, its
    // index as command id, the current one checked.
    UMenu* createMenu();
    // Gives the view the settings of the entry. The current layout is kept
    // when the entry is current already or builds no settings; otherwise
    // the old settings store their setup and go only after the new ones
    // exist.
    void selectLayout(UCustomLayoutItem* entry);
    // Some layout's element has an item of that name.
    bool hasItemNamed(const char* itemName) const;
    // The proxy registered under the name; for "customview.visible.<item>"
    // with an item in some layout, a new proxy following the current
    // layout's item. Null otherwise.
    UValue* getValue(const char* valueName);
    // Points the proxy at the visible value of the named item of extended
    // settings; anything else leaves it without a target.
    void attachVisibleProxy(UValueProxy* proxy, const char* valueName, UCustomViewSettings* settings);
    // attachVisibleProxy for every registered proxy.
    void retargetProxies(UCustomViewSettings* settings);

    // "MenuSelect": the layout whose index is the entry's tag (answer 1).
    int32_t handleMessage(FMessage* message) override;

private:
    class Face : public IController
    {
    public:
        explicit Face(UCustomViewLayouts& owner) : owner(owner) {}
        UValue* getValue(const char* valueName) override { return owner.getValue(valueName); }

    private:
        UCustomViewLayouts& owner;
    };

    UCustomViewSettings* buildSettings(const char* layoutName);
    UCustomViewSettings* currentSettings() const;

    Face face{*this};
    FString name;
    CmLinkedList layouts;
    UValueContainer values;
    UExtCustomView* view = nullptr;
    IController* controller = nullptr;
};
