#pragma once
// TrackBallAnimation: the little show the trackball gives once per editor.
// Started, it takes the trackball's position as its resting place; every
// idle pass then moves the knob one step (pi / 10) along a spiral that
// closes in on the centre: at angle t the knob stands at
// 0.5 + r sin(2 pi - t), 0.5 + r cos(2 pi - t) with r = 0.6 (1 - t / 4 pi).
// After two turns (4 pi, the fortieth step) it puts the knob back where it
// rested and is done. A done animation never starts again.
//
// Main thread only.

#include <cstdint>

class CTrackBall;
class VexoraEditor;

struct TrackBallAnimation
{
    static constexpr double kStep = 0.3141592653589793;  // pi / 10
    static constexpr double kEnd = 12.566370614359172;   // 4 pi
    static constexpr double kPi = 3.141592653589793;

    explicit TrackBallAnimation(VexoraEditor* editor) : editor(editor) {}

    // Angle 0, the resting place taken from the trackball, running; false
    // (nothing changed) when done already or without a trackball.
    bool start(CTrackBall* trackBall);
    // One step on trackBall; at the end the knob goes back, the record is
    // done and stops. False when not running.
    bool step(CTrackBall* trackBall);
    // Stops without finishing (the trackball went away); not done.
    void stop() { running = false; }

    VexoraEditor* editor;
    bool done = false;
    bool running = false;
    double angle = 0.0;
    double angleStep = kStep;
    double end = kEnd;
    double restX = 0.5;
    double restY = 0.5;
};
