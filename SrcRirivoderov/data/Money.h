// Amounts: rounding to cents as the stored figures require.
#pragma once

// Rounds to 2 decimals, halves away from zero, on the value's decimal expansion of 15 significant digits:
// 1.005 gives 1.01, 2.675 gives 2.68, -0.125 gives -0.13. Not the same as std::round(x * 100) / 100,
// which sees the binary value (1.00499999...) and gives 1.00.
double round2(double value);
