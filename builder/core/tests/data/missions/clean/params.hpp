class Wetter
{
	title = "Wetter";
	values[] = {0, 1};
	texts[] = {"klar", "Regen"};
	default = 0;
};
