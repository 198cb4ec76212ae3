#pragma once
// The base of every playing voice: the part the voice pool manages (list
// links, key, channel, flags, the frame offsets of a pending start or
// release) and the stereo gains from volume, pan, velocity and a random
// spread. Gains are linear; pan runs 0 (left) to 1 (right).

#include <cstdint>

#include "engine/voices/noisetablereader.h"

class CPlugIn;
class Voicer;
struct VoiceGroupNode;

class Voice
{
public:
    Voice(CPlugIn* owner, int channel);
    virtual ~Voice();

    virtual void renderBlock(float** inputs, float** outputs, int frames, int offset);
    virtual void setVoicer(Voicer* pool);
    virtual void start(int key, double velocity);
    // False: this voice cannot release or fade, so the pool frees it at once.
    virtual bool release();
    virtual bool stop();
    // Called by the pool before the voice goes back to its free list.
    virtual void releaseResources();
    virtual void setVolume(double value);
    virtual void setPan(double value);
    virtual void setPitchBend(double value);
    virtual void setModWheel(double value);
    virtual void setController(int controller, int value);
    virtual void setAftertouch(double value);
    virtual void setSpread(double value);
    virtual void setReleasing(bool value);
    virtual void setSustained(bool value);
    virtual void setStartDelay(int frames);
    virtual void setReleaseDelay(int frames);

    void setGainOptions(bool gainsEnabled, bool scaleByVelocity, bool drawSpread);
    // Runs only while gainsOn is set.
    void updateGains();

    double volume = 0.75;
    double pan = 0.5;
    double velocity = 0.5;
    double pitchBend = 0.0;
    double modWheel = 0.0;
    double gainLeft = 0.5;
    double gainRight = 0.5;
    double spread = 0.0;
    double spreadRandom = 0.0;
    double releaseVelocity = 0.0;
    double detune = 0.0;
    // Peak gain of the last rendered block.
    double level = 1.0;
    NoiseTableReader noiseSource;
    Voice* next = nullptr;
    Voice* prev = nullptr;
    Voicer* voicer = nullptr;
    CPlugIn* owner;
    int32_t startDelay = 0;
    int32_t releaseDelay = 0;
    int32_t velocityValue = 0;
    int32_t startTime = 0;
    int32_t index = 0;
    uint8_t key = 54;
    uint8_t program;
    uint8_t channel;
    // 0 idle, 1 playing, 2 finished.
    int32_t state = 0;
    uint8_t releasing = 0;
    uint8_t stolen = 0;
    uint8_t gainsOn = 0;
    uint8_t velocityGain = 0;
    uint8_t randomSpread = 0;
    uint8_t sustained = 0;
    uint8_t noteOffReceived = 0;
    uint8_t sostenutoHeld = 0;
};
