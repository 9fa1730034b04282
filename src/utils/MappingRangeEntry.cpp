/*
 * Clamps, then interpolates: with 0 to 10 mapped onto 100 to 200, 2.5 gives 125 and 12 gives 200.
 */
#include "src/utils/MappingRangeEntry.h"

namespace Modules::Utils {

float MappingRangeEntry::GetRangedValue(float x) const {
    float clamped = x < Min ? Min : x;
    clamped = clamped > Max ? Max : clamped;
    if (Max == Min) {
        return MinValue;
    }
    return MinValue + (clamped - Min) * ((MaxValue - MinValue) / (Max - Min));
}

} // namespace Modules::Utils
