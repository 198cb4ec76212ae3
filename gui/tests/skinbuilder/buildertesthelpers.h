#pragma once
// Helpers of the view builder tests: a controller that makes a value for
// every name asked for, and a fixture that builds a template "t" of skin
// content for its controller with a fresh current scheme whose text button,
// check box and radio button makers are registered.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/uview.h"

namespace buildertest
{

// One 0..maximum integer value per name asked for, made on first request.
class ValueController : public IController
{
public:
    explicit ValueController(int32_t maximum = 1) : maximum(maximum) {}
    UValue* getValue(const char* name) override
    {
        CmRef<UIntValue>& value = values[name];
        if (!value)
            value = CmRef<UIntValue>::adopt(new UIntValue(0, maximum));
        return value.get();
    }
    // -1 for a name never asked for.
    int32_t valueOf(const char* name) { return values.count(name) ? values[name]->getValue() : -1; }

    std::map<std::string, CmRef<UIntValue>> values;
    int32_t maximum;
};

// The controller lives as long as the built views that hold it.
template<class Controller>
class SchemeBuildTest : public ::testing::Test
{
protected:
    SchemeBuildTest()
    {
        saved = UScheme::setCurrentScheme(scheme.get());
        for (int32_t kind : {0, 2, 3})
            savedCreators[kind] = UScheme::setControlCreator(kind, nullptr);
        startuptables::runInitializers({"UTextButton", "UCheckBox", "URadioButton"});
    }
    ~SchemeBuildTest() override
    {
        root = nullptr;
        for (const auto& [kind, creator] : savedCreators)
            UScheme::setControlCreator(kind, creator);
        UScheme::setCurrentScheme(saved);
    }

    // The template "t" (400 by 300) holding content, built for the
    // controller by a new wizard.
    UView* build(const std::string& content)
    {
        root = nullptr;
        wizard = std::make_unique<UIWizard>();
        wizard->loadDescriptionText(
            ("<skin><templates><template name=\"t\" size=\"0,0,400,300\">" + content + "</template></templates></skin>")
                .c_str());
        root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
        return root.get();
    }

    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* saved = nullptr;
    std::map<int32_t, UScheme::ControlCreator> savedCreators;
    std::unique_ptr<UIWizard> wizard;
    Controller controller;
    CmRef<UView> root;
};

}  // namespace buildertest
