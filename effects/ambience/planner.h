#pragma once
// Planner: lays out the room of the reverb and programs its Worker.
//
// replan() turns room size (the mean spacing of the heads in ms), the number
// of heads H and the seed into a layout: the buffer size N (the smallest prime
// not below sr x room size x H / 1000, at most Worker::kMaxSize), H distinct
// head positions drawn from a seeded generator, each head's upper neighbour
// (order) and each head's stereo output vector. The same seed, H and N always
// give the same layout.
//
// updateFilters() turns the reverb time T (ms), the crossovers (Hz) and the
// time multipliers into two one-pole/one-zero stages per head, so that every
// pass through a head decays by the amount that belongs to the distance to
// its neighbour; updateGains() sets the input and output gains. With hold set
// the room freezes: no decay and no new input.
//
// The worker is not owned. Everything here may run on the audio thread: no
// operation allocates or blocks.

#include <cstdint>

#include "effects/ambience/worker.h"

class Planner
{
public:
    static constexpr int32_t kMaxHeads = Worker::kMaxHeads;

    // Sets the initial table and lays out the first room (2 heads, room size
    // 1 ms), programming the worker when there is one.
    Planner(float sampleRate, Worker* worker);
    Planner(const Planner&) = delete;
    Planner& operator=(const Planner&) = delete;
    virtual ~Planner() = default;

    virtual void setSampleRate(float x) { rate = x; }
    virtual float sampleRate() const { return rate; }
    // Empties the room unless hold is set.
    virtual void reset();
    // Mean head spacing in ms; a change re-plans.
    virtual void setRoomSize(float x);
    virtual float roomSize() const { return room; }
    // H = 2n, between 2 and kMaxHeads; a change of H re-plans.
    virtual void setHeadPairs(int32_t n);
    virtual int32_t headPairs() const { return headCount / 2; }
    // A change re-plans.
    virtual void setSeed(int32_t x);
    virtual int32_t seed() const { return seedValue; }
    // Reverb time in ms; a change glides filters and gains over 20 ms.
    virtual void setTime(float x);
    virtual float time() const { return timeMs; }
    // Crossovers in Hz, multipliers of T below and above them; a change glides
    // the filters over 20 ms.
    virtual void setLowCrossover(float x);
    virtual float lowCrossover() const { return lowCrossoverHz; }
    virtual void setLowTimeMult(float x);
    virtual float lowTimeMult() const { return lowMult; }
    // Values of 0 or below are ignored.
    virtual void setHighCrossover(float x);
    virtual float highCrossover() const { return highCrossoverHz; }
    virtual void setHighTimeMult(float x);
    virtual float highTimeMult() const { return highMult; }
    // Freezes the room; a change glides filters and gains over 20 ms.
    virtual void setHold(bool h);
    virtual bool hold() const { return holdOn; }
    // The all-pass corner in Hz.
    virtual void setDiffusion(float f);
    virtual float diffusion() const { return diffusionHz; }
    // Lays out the room anew and restarts it empty, its gains rising over
    // 20 ms.
    virtual void replan();
    // Programs the worker's filters, reached over glideSeconds.
    virtual void updateFilters(float glideSeconds);
    // Programs the worker's gains, reached over glideSeconds.
    virtual void updateGains(float glideSeconds);

    // The current layout.
    int32_t heads() const { return headCount; }
    int32_t size() const { return roomSamples; }
    const int32_t* positions() const { return pos; }
    // For each head the head directly above it in the buffer (cyclically).
    const int32_t* order() const { return next; }
    const float* tapA() const { return tapVectorA; }
    const float* tapB() const { return tapVectorB; }

protected:
    // A filter and gain glide over 20 ms, or nothing while hold is set.
    void glide();
    // The glide of the filters alone, or nothing while hold is set.
    void glideFilters();

    Worker* worker;

private:
    float rate;
    float lowCrossoverHz = 60.0f;
    float lowMult = 0.5f;
    float highCrossoverHz = 6000.0f;
    float highMult = 0.5f;
    float timeMs = 1500.0f;
    float room = 1.0f;
    int32_t seedValue = 1000;
    int32_t headCount = 2;
    bool holdOn = false;
    float diffusionHz = 0.0f;
    int32_t roomSamples = 1;
    int32_t next[kMaxHeads] = {};
    int32_t pos[kMaxHeads] = {};
    float lowGain[kMaxHeads] = {};
    float lowC1[kMaxHeads] = {};
    float lowC2[kMaxHeads] = {};
    float highGain[kMaxHeads] = {};
    float highC1[kMaxHeads] = {};
    float highC2[kMaxHeads] = {};
    float tapVectorA[kMaxHeads] = {};
    float tapVectorB[kMaxHeads] = {};
};
