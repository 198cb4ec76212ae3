#pragma once
// UGrayScheme: a scheme in the plain default colours: no platform theme
// colour but the text highlight colour, which "select" takes when the
// platform has one.

#include "gui/schemes/uscheme.h"

class UGrayScheme : public UScheme
{
    CM_DECLARE_CLASS(UGrayScheme, UScheme)
public:
    UGrayScheme() = default;
    UGrayScheme(const UGrayScheme& other) = default;

    bool initColors() override;
};
