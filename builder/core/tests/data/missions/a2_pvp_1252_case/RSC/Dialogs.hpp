class RscTitles
{
	titles[] = {};
};
