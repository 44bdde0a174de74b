class PARAM_NAME
{
	title = "Wartezeit";
	values[] = {5, 10, 20};
	default = DEFAULT_DELAY;
};
