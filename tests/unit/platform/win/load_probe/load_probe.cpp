// A library that nothing links: the platform tests load it by its Windows name
// ("QvLoadProbe.dll") to see that LoadLibraryW finds lib/ by itself.

extern "C" __attribute__((visibility("default"))) int QvLoadProbe_Answer()
{
    return 42;
}
