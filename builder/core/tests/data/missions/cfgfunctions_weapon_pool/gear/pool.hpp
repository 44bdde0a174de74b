class Weapons
{
	class M16A2
	{
		count = 4;
	};
	class M4
	{
		count = 2;
	};
};
class Magazines
{
	class 30Rnd_556x45_Stanag
	{
		count = 48;
	};
	class HandGrenade
	{
		count = 6;
	};
};
