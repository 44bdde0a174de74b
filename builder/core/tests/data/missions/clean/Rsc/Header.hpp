class Header
{
	gameType = Coop;
	minPlayers = 1;
	maxPlayers = 20;
};
