#pragma once
// What the skin loader and the description need of the colour scheme. The
// scheme library sits above the skin tree, so it registers this service at
// start-up; without one every operation does nothing and a snapshot is null.
//
// GUI thread, or the skin-loading thread while nothing else uses the scheme.

class FTagNode;
class UScheme;

class ISkinSchemeService
{
public:
    virtual ~ISkinSchemeService() = default;
    // Whether a default scheme exists.
    virtual bool hasDefaultScheme() = 0;
    // Resets the default scheme to its built-in values.
    virtual void resetDefaultScheme() = 0;
    // Applies a skin's "scheme" section to the current scheme.
    virtual void loadFromSection(FTagNode* schemeSection) = 0;
    // Replaces the colour, size and font children of a "scheme" section with
    // the values of scheme (the default scheme when null).
    virtual void storeToSection(UScheme* scheme, FTagNode* schemeSection) = 0;
    // A full copy of the default scheme (one reference for the caller), null
    // without a default scheme.
    virtual UScheme* copyDefaultScheme() = 0;
    // Makes the default scheme equal to copy again and releases the copy;
    // with restore false only releases it. Null does nothing.
    virtual void finishCopy(UScheme* copy, bool restore) = 0;
};

// Answers the previous service; null removes it.
ISkinSchemeService* setSkinSchemeService(ISkinSchemeService* service);
ISkinSchemeService* getSkinSchemeService();
