// A library in the place of the application that exports no embedding.
extern "C" __declspec(dllexport) int zuvo_other_symbol()
{
    return 0;
}
