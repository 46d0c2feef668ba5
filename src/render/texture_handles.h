#pragma once

// The game's pictures, loaded once at start-up (see main). Each holds the
// GL texture name that loadTexture returned; a change of video mode
// re-uploads the images under the same names.
extern unsigned boardTexture;
extern unsigned cardTextures[7]; // 0 the card back, 1..6 the card values
extern unsigned arrowTexture;
extern unsigned carTexture;
extern unsigned circleTexture;
extern unsigned novalidTexture;
extern unsigned logoTexture;
extern unsigned smokeTexture;
