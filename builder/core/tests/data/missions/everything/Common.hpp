showGPS = 1; // auch im Kommentar: „Anführungszeichen“
