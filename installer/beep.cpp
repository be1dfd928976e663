/*
 * Keeps one replaceable sound player in a function-local static, which SetSoundPlayer swaps and
 * PlaySound calls if set.
 */
#include "installer/beep.h"

#include <utility>

namespace installer {

namespace {
SoundPlayer& Player() {
    static SoundPlayer player;
    return player;
}
}  // namespace

SoundPlayer SetSoundPlayer(SoundPlayer player) { return std::exchange(Player(), std::move(player)); }

void PlaySound(Sound sound) {
    if (Player()) Player()(sound);
}

}  // namespace installer
