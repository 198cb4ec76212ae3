/*
 * Lets the user edit modifier assignments on a clone of the process-wide pool and writes them back
 * only on apply. createEditor makes the clone and the view, closeEditor drops both, and in between
 * the attribute methods work on the clone. A shared snapshot, taken once before the pool is first
 * changed here, is what a reset returns to.
 */
#include "appframework/preferences/geditmodifierpreference.h"

#include "appframework/preferences/gpreferencemanager.h"
#include "base/attributes/fattributes.h"
#include "base/hooks/fterminator.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/views/uview.h"
#include "io/archives/fxmlarchive.h"

CM_DEFINE_CLASS(GEditModifierPreference, GPreference)

namespace
{

// The notice the page view gets when its pool changed under it: it redraws.
constexpr int32_t kPoolChanged = 1;

bool gEnabled = false;
GEditModifierPreference::ViewFactory gViewFactory = nullptr;
CmRef<GEditModifierPool> gDefaults;

FTerminator defaultsSnapshotRelease(&GEditModifierPreference::releaseDefaultsSnapshot, "GEditModifierPreference");

// The built-in defaults are what the process-wide pool holds before stored
// assignments or an applied page first change it.
void takeDefaultsSnapshot()
{
    // Only the first call clones; later ones keep the snapshot, since the process-wide pool may
    // hold changed assignments by then. Code here that is about to change that pool must call this
    // first.
    if (!gDefaults)
        gDefaults = CmRef<GEditModifierPool>::adopt(new GEditModifierPool(GEditModifierPool::getGlobal()));
}

// target takes source's assignments through their attribute form: only the
// variants target has registered take part.
void copyAssignments(GEditModifierPool& source, GEditModifierPool& target)
{
    // Going through a tree keeps target's group objects. GEditModifierPool::assign would replace
    // them, and PToolActionDef holds a group by plain pointer without owning it.
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    source.writeToAttributes(*tree);
    target.readFromAttributes(*tree);
}

}  // namespace

GEditModifierPreference::GEditModifierPreference() : GPreference(translated(kName))
{
    setPresetKey(kPresetKey);
}

// The new object starts without an editing copy, so its attribute methods use the process-wide
// pool until its own createEditor runs.
GEditModifierPreference::GEditModifierPreference(const GEditModifierPreference& other) : GPreference(other) {}

bool GEditModifierPreference::enableEditModifierPreference(bool on)
{
    const bool previous = gEnabled;
    gEnabled = on;
    return previous;
}

bool GEditModifierPreference::isEditModifierPreferenceEnabled()
{
    return gEnabled;
}

GEditModifierPreference::ViewFactory GEditModifierPreference::setViewFactory(ViewFactory factory)
{
    const ViewFactory previous = gViewFactory;
    gViewFactory = factory;
    return previous;
}

bool GEditModifierPreference::registerPreference()
{
    GPreferenceManager* manager = GPreferenceManager::get();
    if (!manager)
        return false;
    const char* path[] = {translated(kGroup), nullptr};
    return manager->addPreference(new GEditModifierPreference, path, nullptr);
}

GEditModifierPool* GEditModifierPreference::getDefaultsSnapshot()
{
    return gDefaults.get();
}

bool GEditModifierPreference::releaseDefaultsSnapshot()
{
    gDefaults.reset(nullptr);
    return true;
}

GEditModifierPool& GEditModifierPreference::shownPool() const
{
    return editingCopy ? *editingCopy : GEditModifierPool::getGlobal();
}

void GEditModifierPreference::resetToDefaults()
{
    // Acts only while a page is open; the process-wide pool keeps its assignments until apply.
    if (!gDefaults || !editingCopy)
        return;
    copyAssignments(*gDefaults, *editingCopy);
    if (pageView)
        pageView->update(editingCopy.get(), kPoolChanged);
}

void GEditModifierPreference::apply()
{
    if (!editingCopy)
        return;
    // createEditor has already taken the snapshot, so this matters only if it was released in
    // between.
    takeDefaultsSnapshot();
    copyAssignments(*editingCopy, GEditModifierPool::getGlobal());
}

UView* GEditModifierPreference::createEditor(const FTypes::Rect& rect)
{
    takeDefaultsSnapshot();
    // An existing copy is kept, so a second createEditor without closeEditor does not lose edits
    // that were not applied.
    if (!editingCopy)
        editingCopy = CmRef<GEditModifierPool>::adopt(new GEditModifierPool(GEditModifierPool::getGlobal()));
    FTypes::Rect page = rect;
    // Only the right edge moves: a rect from 10 to 300 is 290 wide, so right becomes 360.
    if (page.right - page.left < kMinimumPageWidth)
        page.right = page.left + kMinimumPageWidth;
    pageView = gViewFactory ? gViewFactory(page, editingCopy.get()) : nullptr;
    return pageView;
}

void GEditModifierPreference::closeEditor()
{
    // Edits not applied are dropped here. The view holds its own reference on the pool, so the
    // pool outlasts this release if the view is still alive. The view pointer is cleared because
    // the page owns the view and may destroy it.
    editingCopy.reset(nullptr);
    pageView = nullptr;
}

void GEditModifierPreference::saveToFile()
{
    // Passes the preference itself, whose attribute form is the editing copy while the page is
    // open, applied or not.
    FXmlArchive::saveObjectToFile(kFileName, kObjectName, this, false);
}

void GEditModifierPreference::loadFromFile()
{
    FXmlArchive::loadObjectFromFile(kFileName, kObjectName, this);
}

bool GEditModifierPreference::writeToAttributes(FAttributes& attributes)
{
    return shownPool().writeToAttributes(attributes);
}

bool GEditModifierPreference::readFromAttributes(FAttributes& attributes)
{
    // Has to come first: with no page open, the next line writes straight into the process-wide
    // pool and the built-in values would be gone.
    takeDefaultsSnapshot();
    shownPool().readFromAttributes(attributes);
    // A view exists only together with an editing copy, so this passes the same pool the view was
    // made for.
    if (pageView)
        pageView->update(&shownPool(), kPoolChanged);
    return true;
}
