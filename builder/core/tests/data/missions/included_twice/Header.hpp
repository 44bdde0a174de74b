class Header
{
	gameType = PVP;
	minPlayers = 2;
	maxPlayers = 30;
};
