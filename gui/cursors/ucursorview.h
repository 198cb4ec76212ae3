#pragma once
// UCursorView: a view that draws nothing and whose only work is to make its
// cursor current when the pointer enters it. The skin's view builder puts one
// with the same frame just before a view whose description names a cursor.
// The view holds one reference of its cursor (none allowed).

#include "gui/views/uview.h"

class UCursor;

class UCursorView : public UView
{
    CM_DECLARE_CLASS_COMMON(UCursorView, UView)
public:
    // Takes a reference of cursor when it is not null.
    UCursorView(const FTypes::Rect& frame, const char* name, UCursor* cursor);
    ~UCursorView() override;

    // A view with the same frame and name sharing the cursor (with a
    // reference of its own); children are not copied.
    CmObject* clone() const override;
    // Without a cursor false; otherwise hands the platform controller a new
    // reference of the cursor with this view as owner and answers its
    // result.
    bool onMouseEnter(const FTypes::Point& where) override;

    UCursor* getCursor() const { return cursor; }

private:
    UCursor* cursor;
};
