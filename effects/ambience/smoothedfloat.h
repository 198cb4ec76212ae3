#pragma once
// SmoothedFloat: a gain that approaches its target by a fixed fraction of the
// remaining distance each sample (the speed, usually the coefficient of a
// 10 ms time constant), so that gain changes never click. Values below 1e-20
// in magnitude are flushed to 0 to keep denormals out.

class SmoothedFloat
{
public:
    // 0 < speed <= 1.
    void setSpeed(float s) { speed = s; }
    float getSpeed() const { return speed; }
    void setTarget(float t) { target = t; }
    float getTarget() const { return target; }
    float value() const { return current; }
    // Jumps to the target.
    void reset() { current = target; }

    // One sample: moves towards the target and returns the new value.
    float next();

private:
    float speed = 1.0f;
    float target = 1.0f;
    float current = 1.0f;
};
