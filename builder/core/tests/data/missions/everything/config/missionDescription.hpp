// Respawn
respawn = "BASE";
// The value is a bare name, not a number or quoted text.
respawnDelay = MR_RESPAWNDELAY;
respawnTemplates[] = {"MenuPosition"};
