#pragma once
// UWaitCursor: a scope that shows (or hides) the busy cursor of the platform
// controller while a long operation runs on the GUI thread, and puts it back
// as it was when the scope ends. Scopes nest: an inner one that wants the
// state already showing changes nothing and restores nothing.
//
// Off the GUI thread, or while no controller exists, it does nothing, so a
// worker may run code that opens such a scope.

class UWaitCursor
{
public:
    // Remembers whether the busy cursor shows and switches it to wanted
    // when that differs.
    explicit UWaitCursor(bool wanted = true);
    // Puts the busy cursor back to the remembered state when that differs
    // from the wanted one.
    ~UWaitCursor();
    UWaitCursor(const UWaitCursor&) = delete;
    UWaitCursor& operator=(const UWaitCursor&) = delete;

private:
    bool wanted;
    bool previous = false;
};
