#define MR_VERSION 1.2
#define MR_RESPAWNDELAY 30
#define MR_POOL
