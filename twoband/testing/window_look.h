// Two two-band windows compared as a student sees them and as their next
// commands find them: the state of every control, the stacking order, the
// pictures, the names typed, the planes, the ranges and the feature-space
// map.
#pragma once

namespace quelvo {
class TwoBandMainForm;
}

namespace quelvo::testing {

// Expects window a to look and hold what window b does.
void ExpectSameWindow(TwoBandMainForm& a, TwoBandMainForm& b);

}  // namespace quelvo::testing
