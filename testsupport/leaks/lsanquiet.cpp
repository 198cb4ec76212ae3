// For a program whose standard error is checked (orvelune-host under the
// tests): LeakSanitizer reports leaks but does not list the suppressions it
// used when the program ends.

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
