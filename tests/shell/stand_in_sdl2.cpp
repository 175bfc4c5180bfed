// Stands in for libSDL2-2.0.so.0 without any of SDL's functions: a start with it on
// LD_LIBRARY_PATH has an audio backend that does not load.
extern "C" int ovax_stand_in_sdl2() {
    return 0;
}
