#pragma once

// The game's sounds: loaded from data/ at start-up and played by the
// game's own mixer (mixer.h) through the platform's audio output. Starting
// a sound only hands it to the mixer: it never waits for the output.
//
// The sound is on or off by the setting "sound" (util/settings.h); off,
// the output plays silence. Without a sound card, or with one that does
// not open, start-up says so in one line on standard error and the game
// plays on in silence: every call here then does nothing.

enum GameSound {
    SoundButton, // data/button.wav: a button pressed
    SoundCard,   // data/card.wav: a card picked
    SoundGlide,  // data/glide.wav: a car gliding, as long as the glide lasts
    SoundLap,    // data/lap.wav: a lap counted, the start too
    SoundFillUp, // data/fillup.wav: "Fill'er up!"
    SoundPass,   // data/pass.wav: a turn passed
    SoundFinish, // data/finish.wav: the winner's finish
    SoundNobody, // data/nobody.wav: the match over with nobody finished
    GAME_SOUND_COUNT
};

// Opens the output and loads the sounds, with the sound on or off as the
// settings say. A sound file that is missing or cannot be read is named on
// standard error, one line each, and stays silent.
void startSound();
// Closes the output (at exit SDL_Quit does this; tests call it).
void stopSound();

void playSound(GameSound sound);
// The engine of a car whose glide takes `milliseconds`.
void playGlide(int milliseconds);

// Once per pass of the main loop: after two seconds (by the game's clock,
// util/clock.h) with nothing sounding the output pauses, and the next sound
// resumes it.
void settleSound();

int soundIsOn();
// Turns the sound on or off and keeps the choice in the settings file.
void setSoundOn(int on);
