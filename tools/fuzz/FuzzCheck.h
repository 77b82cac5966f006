#pragma once
// What the fuzz targets demand of a result: a broken demand stops the run, and the fuzzer keeps
// the input that broke it.

#include <cstdlib>

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}
