#pragma once
// AudioEffectEditor: the editor object an AudioEffect may own, as the effect's
// request handler drives it. The rectangle and the parent window are the
// host's records, passed through untouched.

#include <cstdint>

struct AudioEffectRect;

// A key as the host reports it.
struct AudioEffectKey
{
    int32_t character;
    uint8_t virtualKey;
    uint8_t modifiers;
};

class AudioEffectEditor
{
public:
    virtual ~AudioEffectEditor() = default;

    // Points rect at the editor's rectangle; false when it has none.
    virtual bool getRect(AudioEffectRect** rect) = 0;
    virtual bool open(void* parentWindow) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
    // True when the editor used the key.
    virtual bool keyDown(AudioEffectKey& key) = 0;
    virtual bool keyUp(AudioEffectKey& key) = 0;
    virtual bool setKnobMode(int32_t mode) = 0;
};
