#pragma once
// GTreeSelectionIterator: walks a GTreeSelection yielding what each selected
// entry stands for: the entry itself when it has no data object, else the
// object that the tree's informer reports for the data object (the data
// object itself without informer or without an answer).

#include <memory>

#include "base/containers/cmcontainer.h"

class GTreeSelection;

class GTreeSelectionIterator : public CmIterator
{
public:
    explicit GTreeSelectionIterator(const GTreeSelection* selection);

    bool isDone() const override { return entries->isDone(); }
    // Return the current element, then move.
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;
    CmIterator* first() override;
    CmIterator* last() override;

private:
    std::unique_ptr<CmIterator> entries;
};
