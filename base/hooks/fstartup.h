#pragma once

struct FHookLists;

// The start-up sequence that the application objects run on their main
// thread: the pre-initializers (their result does not matter), then, unless
// `stopRequested` is set by then, the initializers; when they succeed, the
// post-initializers. When the initializers fail or a stop was requested, the
// four hook lists are discarded instead. True when the initializers
// succeeded. The calling thread becomes the main thread.
bool runStartupSequence(const bool& stopRequested);
bool runStartupSequence(const bool& stopRequested, FHookLists& lists);

// True on the thread that ran the start-up sequence; false on any other and
// before the sequence has run.
bool isMainThread();
