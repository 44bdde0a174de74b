// Wird von description.ext und von init.sqf eingebunden.
#ifdef description
respawn = 2;
respawnDelay = 20;
#else
respawn = 0;
respawnDelay = 99;
#endif
#if 0
maxPlayers = 99;
#endif
