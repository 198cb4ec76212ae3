#pragma once
// Keeps what the process-wide translator holds while it lives and puts it
// back when it ends, so that texts a test loads do not reach the cases that
// run after it in the same process.

#include "gui/language/utranslator.h"

namespace translatortest
{

class TranslatorScope
{
public:
    TranslatorScope() : saved(UTranslator::get().takeSnapshot()) {}
    ~TranslatorScope() { UTranslator::get().restoreSnapshot(saved); }
    TranslatorScope(const TranslatorScope&) = delete;
    TranslatorScope& operator=(const TranslatorScope&) = delete;

private:
    UTranslator::Snapshot saved;
};

}  // namespace translatortest
