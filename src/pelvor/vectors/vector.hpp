// What every behaviour of the vector family works with: the classes' data,
// the component types' traits and the family's texts.
#pragma once

#include "../module/objects.hpp"
#include "scalar_float.hpp"
#include "scalar_int.hpp"
#include "texts.hpp"
