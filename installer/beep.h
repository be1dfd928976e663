#pragma once
// The beeps that go with the installer's messages. The logic asks for them without
// knowing any window toolkit; the program installs the player (tests may record).
#include <functional>

namespace installer {

enum class Sound { Stop, Exclamation, Information };

using SoundPlayer = std::function<void(Sound)>;

// Installs the player; returns the one it replaces.
SoundPlayer SetSoundPlayer(SoundPlayer player);
// Plays the sound; silent without a player.
void PlaySound(Sound sound);

}  // namespace installer
