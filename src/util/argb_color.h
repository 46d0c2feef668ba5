#pragma once
#include <cstdint>

// A colour as 0xAARRGGBB. The drawing calls turn each byte into a float
// by multiplying it by 1/256, so 0xFF draws as 0.99609375.
typedef std::uint32_t ArgbColor;
