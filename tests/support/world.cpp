#include "tests/support/world.h"
