#pragma once
// Turning a text into something that can serve as a file name.

// Changes name in place: leading spaces, the characters / \ : * ? " > < | '
// and every byte below 0x20 or from 0x80 on become '_'; inner spaces stay.
// True when anything changed; false for null.
bool makeValidFileName(char* name);
