/*
 * Supplies the default behaviour of a voice, in which rendering and most controller events do
 * nothing and nothing fades. The volume, pan and spread setters store their value and let
 * updateGains derive both channel gains from the stored state. A start draws the random spread
 * before that calculation.
 */
#include "engine/voices/voice.h"

Voice::Voice(CPlugIn* owner, int channel) : owner(owner), program(uint8_t(channel)), channel(uint8_t(channel)) {}

Voice::~Voice() = default;

void Voice::renderBlock(float**, float**, int, int) {}

void Voice::setVoicer(Voicer* pool)
{
    voicer = pool;
}

void Voice::start(int, double)
{
    // Drawn once per start, so later volume or pan changes keep this note's offset instead of
    // jumping to a new one.
    if (gainsOn && randomSpread)
        spreadRandom = noiseSource.next();
    updateGains();
}

bool Voice::release()
{
    return false;
}

bool Voice::stop()
{
    return false;
}

void Voice::releaseResources() {}

void Voice::setVolume(double value)
{
    volume = value;
    updateGains();
}

void Voice::setPan(double value)
{
    pan = value;
    updateGains();
}

void Voice::setPitchBend(double) {}

void Voice::setModWheel(double) {}

void Voice::setController(int, int) {}

void Voice::setAftertouch(double) {}

void Voice::setSpread(double value)
{
    spread = value;
    if (gainsOn && randomSpread)
        updateGains();
}

void Voice::setReleasing(bool value)
{
    releasing = value;
}

void Voice::setSustained(bool value)
{
    sustained = value;
}

void Voice::setStartDelay(int frames)
{
    startDelay = frames;
}

void Voice::setReleaseDelay(int frames)
{
    releaseDelay = frames;
}

// Stored gains stay as they are until the next start or setter runs updateGains.
void Voice::setGainOptions(bool gainsEnabled, bool scaleByVelocity, bool drawSpread)
{
    gainsOn = gainsEnabled;
    velocityGain = scaleByVelocity;
    randomSpread = drawSpread;
}

void Voice::updateGains()
{
    if (!gainsOn)
        return;
    double right = pan;
    double left = 1.0 - pan;
    if (randomSpread && spread >= 0.00001)
    {
        // The spread moves the pan at most to the nearer edge.
        const double room = pan > 0.5 ? 1.0 - pan : pan;
        // With pan 0.7, spread 0.5 and a draw of -1, room is 0.3, so right becomes 0.55 and left
        // 0.45.
        right = pan + room * spread * spreadRandom;
        left = 1.0 - right;
    }
    if (velocityGain)
    {
        right *= velocity;
        left *= velocity;
    }
    gainLeft = left * volume;
    gainRight = right * volume;
}
