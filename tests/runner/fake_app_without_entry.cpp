// A library in the place of the application that exports no entry.
extern "C" __attribute__((visibility("default"))) int zuvo_app_other_symbol()
{
    return 0;
}
