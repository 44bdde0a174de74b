respawnDelay = 10;
#include "b.hpp"
