#define WF_MAXPLAYERS 55
#define WF_RESPAWNDELAY 30
#define WF_CAMO
//#define WF_DEBUG
