#pragma once
// What the table tests share: a recorder of column-list announcements and
// the scheme the tables draw with.

#include <cstdint>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tests/startup/startuptables.h"

namespace tabletest
{

// A current scheme with the application's colours, a row height of 20 and
// the scroll bar as control kind 4; all restored afterwards.
class TableScheme
{
public:
    TableScheme()
        : scheme(CmRef<UScheme>::adopt(new UScheme)), previous(UScheme::setCurrentScheme(scheme.get())),
          previousCreator(UScheme::setControlCreator(UScrollBar::kControlKind, nullptr))
    {
        scheme->initColors();
        scheme->setMetric(UScheme::metricIndexFromName("listrowheight"), 20);
        startuptables::runInitializer("UScrollBar");
    }
    ~TableScheme()
    {
        UScheme::setControlCreator(UScrollBar::kControlKind, previousCreator);
        UScheme::setCurrentScheme(previous);
    }
    TableScheme(const TableScheme&) = delete;
    TableScheme& operator=(const TableScheme&) = delete;

    CmRef<UScheme> scheme;
    UScheme* previous;
    UScheme::ControlCreator previousCreator;
};

// Records the list flags seen inside each announcement, as a dependent of
// the list for its own lifetime.
class FlagRecorder : public CmObject
{
public:
    explicit FlagRecorder(UColumnList& list) : list(list) { list.addDependent(this); }
    ~FlagRecorder() override { list.removeDependent(this); }
    void update(CmObject* subject, int32_t message) override
    {
        if (UColumnList* list = cmCast<UColumnList>(subject); list && message == UColumnList::kChanged)
            seen.push_back(list->getFlags());
    }
    UColumnList& list;
    std::vector<int32_t> seen;
};

}  // namespace tabletest
