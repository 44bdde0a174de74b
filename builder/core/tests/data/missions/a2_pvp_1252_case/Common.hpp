// Gemeinsame Einstellungen – von Hand gepflegt
onLoadMission = "Häuserkampf in Chernogorsk – Überfall im Morgengrauen";
onLoadMissionTime = 1;
showGPS = 0;
showCompass = 1;
