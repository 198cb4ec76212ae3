#pragma once
// The engine's clock: time since start-up in nanoseconds on the monotonic
// clock, which never jumps with the wall clock. Tests install a clock of
// their own.

// The time since start-up in nanoseconds.
double getUptimeNanoseconds();
// Stores getUptimeNanoseconds into now.
void getTimeNow(double& now);

using UptimeSource = double (*)();
// Makes source the clock getUptimeNanoseconds reads (null: the monotonic
// clock again) and answers the one installed before.
UptimeSource setUptimeSource(UptimeSource source);
