#pragma once
// UPatternValue: a text value computed from a template. In the template
// "%name" stands for the text of the value of that name (asked from the
// controller), "%timeSegments(name)" and "%timeVerbose(name)" (any letter
// case, round, square or curly brackets) for that value's integer read as
// seconds, written as a clock time ("1:02:05") or in words ("1 hour, 2
// minutes"); "%%" is one "%" and "%_" nothing. A name is a letter followed
// by letters, digits and full stops.
//
// The value depends on every value its template names: it holds a reference
// of each and is their dependent, recomputes its text whenever one changes
// and is enabled exactly while all of them are enabled (always, without
// any). The controller is not owned: it must outlive the pattern value.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/fsimpatparser.h"
#include "gui/values/texts/ustringvalue.h"

class FMemoryStream;
class IController;

class UPatternValue : public UStringValue, private FSimpatParser
{
public:
    static constexpr int32_t kTimeSegments = 1;
    static constexpr int32_t kTimeVerbose = 2;

    // Finds the dependencies (the values the template names that the
    // controller knows) and computes the text. A null template is empty.
    UPatternValue(const char* templateText, IController* controller);
    // The same template, controller and dependencies, with references and
    // dependent registrations of its own.
    UPatternValue(const UPatternValue& other);
    UPatternValue& operator=(const UPatternValue&) = delete;
    // Leaves the dependents of every dependency and drops its references.
    ~UPatternValue() override;

    // ----- CmObject ----------------------------------------------------------------
    // The value shares the class record of UStringValue and answers its own
    // name on top of it.
    const char* getClassName() const override { return "UPatternValue"; }
    bool isClass(const char* name) const override { return CmObject::isSameName("UPatternValue", name); }
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("UPatternValue", name) || UStringValue::isKindOf(name);
    }
    CmObject* clone() const override { return new UPatternValue(*this); }
    // A change of a dependency recomputes the text and the enabled state; a
    // dependency going away (message 2) is dropped first.
    void update(CmObject* subject, int32_t message) override;

    // ----- own operations ------------------------------------------------------------
    const FString& getTemplate() const { return templateText; }
    int32_t getDependencyCount() const { return static_cast<int32_t>(dependencies.size()); }

    // The two time texts of a count of seconds.
    static void formatTimeSegments(int32_t seconds, FString& out);
    static void formatTimeVerbose(int32_t seconds, FString& out);

private:
    // ----- FSimpatParser -------------------------------------------------------------
    bool readIdentifier(FString& out) override;
    int32_t findFunction(const char* name) override;
    int32_t callFunction(int32_t function, FString& text) override;
    bool getVariable(const char* name, FString& out) override;

    // The stream over the template and its terminating zero byte.
    void openTemplateStream();
    // The value of that name; while collecting it joins the dependencies.
    UValue* lookUp(const char* name);
    // Expands the whole template from its start.
    void expandTemplate(FString& out);
    void recompute();

    FString templateText;
    IController* controller = nullptr;
    std::vector<CmRef<UValue>> dependencies;
    CmRef<FMemoryStream> templateStream;
    bool collecting = true;
};
