class Header
{
	gameType = Coop;
	minPlayers = 1;
	maxPl