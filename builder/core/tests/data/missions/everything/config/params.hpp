class RespawnDelay
{
	title = "Respawn-Zeit";
	values[] = {10, 30};
	default = 10;
};
