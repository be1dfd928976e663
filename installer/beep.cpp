/*
 * Hands each requested sound to the installed player, if there is one.
 */
#include "installer/beep.h"

namespace installer {

void PlaySound(Sound sound) {
    const SoundPlayer* player = ScopedSoundPlayer::Installed();
    if (player != nullptr && *player) (*player)(sound);
}

}  // namespace installer
