#pragma once
// GInterpreter: the finish handler of a manipulator. When a manipulator has
// one, the viewer hands the finished gesture to it instead of performing the
// manipulator itself.

class GManipulator;

class GInterpreter
{
public:
    virtual ~GInterpreter() = default;
    // True when the gesture had its effect.
    virtual bool interpret(GManipulator* manipulator) = 0;
};
