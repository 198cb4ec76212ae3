// Leak reports the test programs leave out: memory that the system's font
// and text libraries keep or lose inside themselves (fontconfig's parsed
// configuration, pango's font-map caches). Every test program gets this
// file, so LeakSanitizer reads the list without options; leaks of our own
// code are still reported.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}
