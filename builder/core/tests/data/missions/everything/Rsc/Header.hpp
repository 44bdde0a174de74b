class Header
{
	gameType = Coop;   // Koop
	minPlayers = 1;
	maxPlayers = 40;
};
