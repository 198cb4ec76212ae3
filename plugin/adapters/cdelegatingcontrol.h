#pragma once
// CDelegatingControl: a classic view that hands its notifications to the
// toolkit controller that built it, as a message named by the notification
// with the sender in "Sender". The skin class "delegate" makes one.

#include "plugin/adapters/cview.h"

class IController;

class CDelegatingControl : public CView
{
public:
    CDelegatingControl(const CRect& rect, IController* delegate);

    // 0 without a delegate, else the delegate's answer.
    int32_t sendNotification(CView* sender, const char* message) override;
    IController* getDelegate() const { return delegate; }

private:
    IController* delegate;  // not counted
};

// Registers the skin control classes "delegate" and "CFrame"; true.
bool registerClassicViewClasses();
