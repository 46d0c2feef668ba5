/*
 * Storage for the game's texture names, zero until start-up loads them.
 */
#include "render/texture_handles.h"

unsigned boardTexture;
unsigned cardTextures[7];
unsigned arrowTexture;
unsigned carTexture;
unsigned circleTexture;
unsigned novalidTexture;
unsigned logoTexture;
unsigned smokeTexture;
