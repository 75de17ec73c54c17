/*
 * Holds the one process-wide globals object, built on first use, and builds the identity pattern
 * map.
 */
#include "model/model_globals.h"

#include <numeric>

TesselModelGlobals& modelGlobals()
{
    static TesselModelGlobals globals;
    return globals;
}

void TesselModelGlobals::reset()
{
    songCounter.store(-1);
    patternMap.fill(-1);
}

TesselPatternMap identityPatternMap()
{
    TesselPatternMap m;
    std::iota(m.begin(), m.end(), 0);
    return m;
}
