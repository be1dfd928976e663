#pragma once
// The beeps that go with the installer's messages. The logic asks for them without
// knowing any window toolkit; the program installs the player (tests may record).
#include <functional>

#include "platform/state_binding.h"

namespace installer {

enum class Sound { Stop, Exclamation, Information };

using SoundPlayer = std::function<void(Sound)>;

// Installs a player while it lives.
struct SoundPlayerTag;
using ScopedSoundPlayer = platform::ScopedHook<SoundPlayerTag, SoundPlayer>;
// Plays the sound; silent without a player.
void PlaySound(Sound sound);

}  // namespace installer
