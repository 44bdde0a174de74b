// LF
respawn = 3;
respawnDelay = 25;
