#pragma once
// The range rules that the integer and the float values share.

// A new minimum: nothing when it is the current one. Otherwise it is stored;
// one above the maximum raises the maximum with it; one above the value sets
// the value to it (setValue announces), otherwise announce runs.
template<typename Number, typename SetValue, typename Announce>
void changeMinimum(Number& minimum, Number& maximum, Number value, Number newMinimum, SetValue setValue,
                   Announce announce)
{
    if (newMinimum == minimum)
        return;
    minimum = newMinimum;
    if (newMinimum > maximum)
        maximum = newMinimum;
    if (newMinimum > value)
        setValue(newMinimum);
    else
        announce();
}

// A new maximum: nothing when it is the current one. Otherwise it is stored;
// one below the value sets the value to it (clamped, so with a maximum below
// the minimum the value sits at the maximum), otherwise announce runs. The
// minimum is never lowered.
template<typename Number, typename SetValue, typename Announce>
void changeMaximum(Number& maximum, Number value, Number newMaximum, SetValue setValue, Announce announce)
{
    if (newMaximum == maximum)
        return;
    maximum = newMaximum;
    if (newMaximum < value)
        setValue(newMaximum);
    else
        announce();
}
