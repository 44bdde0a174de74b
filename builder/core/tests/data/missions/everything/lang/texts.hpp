onLoadName = "Morgenrot";
onLoadMission = "Überfall auf Chernogorsk – Häuserkampf";
