class Daytime
{
    title = "Tageszeit";
    values[] = {5, 12, 20};
    texts[] = {"Morgen", "Mittag", "Abend"};
    default = 5;
};
class RespawnDelay
{
    title = "Wartezeit bis zum Respawn";
    values[] = {10, 30, 60};
    texts[] = {"10 s", "30 s", "60 s"};
    default = 30;
};
