#pragma once
// IKeySelector: what a list-like view offers its type-ahead key selector:
// a walk over the entries' texts and the selection of one entry. Positions
// and the context integer mean what the view wants; the selector only
// carries the context from first() to the other two calls.

#include <cstdint>

class IKeySelector
{
public:
    // The text of the entry where the search starts (the current selection,
    // or the first entry when nothing is selected) and its position; null
    // when the list is empty. The selector sets context to 0 before the
    // call; the view may change it.
    virtual const char* first(int32_t& position, int32_t& context) = 0;
    // Advances position to the next entry, from the last to the first, and
    // returns its text; null when there is none.
    virtual const char* next(int32_t& position, int32_t context) = 0;
    // Selects the entry at position (scrolling it into view); a negative
    // position selects nothing and only ends the search.
    virtual void select(int32_t position, int32_t context) = 0;

protected:
    ~IKeySelector() = default;
};
