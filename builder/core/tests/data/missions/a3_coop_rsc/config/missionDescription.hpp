// Respawn und Ausrüstung
respawn = "BASE";
respawnDelay = 15;
respawnVehicleDelay = 120;
respawnTemplates[] = {"MenuPosition", "Tickets", "Counter"};
respawnOnStart = -1;
disabledAI = 1;
enableDebugConsole = 1;
