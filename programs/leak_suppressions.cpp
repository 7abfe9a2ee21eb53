// Linked into the programs in the sanitizer build only. The session bus library keeps a
// buffer for the life of the process, which the leak check reports at every exit; the font
// stack keeps its caches likewise. The programs carry these suppressions themselves, so that
// they also apply when a program is started by hand, without the tests' options.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig\n";
}

// The suppressed leaks are not listed at exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
