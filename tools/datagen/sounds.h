#pragma once
#include <string>
#include <vector>

// The game's sounds, drawn from code: short 16-bit mono WAV files at
// 22050 Hz, all at the same loudness and clear of full scale. The names
// are the files' in data/ and the order is the game's (src/audio/sound.h).
//
//   button.wav   a button pressed: a short bright tick
//   card.wav     a card picked: a flick of paper
//   glide.wav    a car gliding: an engine, one seamless loop; the game
//                plays it as long as the glide lasts, slowing with the car
//   lap.wav      a lap counted (the start too): two bell strokes rising
//   fillup.wav   "Fill'er up!": four notes rising
//   pass.wav     a pass: two soft notes falling
//   finish.wav   the winner's finish: a fanfare over a cheering crowd
//   nobody.wav   "Nobody finished": a muted horn sinking, wah wah wah waah

struct GameSoundFile {
    const char* name;
    bool loops;
};

const int GAME_SOUND_FILES = 8;
extern const GameSoundFile gameSoundFiles[GAME_SOUND_FILES];

// The bytes of the file gameSoundFiles[index]: the same on every run.
std::vector<unsigned char> gameSoundBytes(int index);

// Writes every sound into dir; false when a file cannot be written.
bool writeGameSounds(const std::string& dir);
