class Header { gameType = Coop; maxPlayers = 4; };
#include "a.hpp"
