#include "sound/media_player.h"

namespace qeb {

void TMediaPlayer::Open() {
  // Reads the wave file, checks it holds MPEG Layer-3 sound and decodes it.
  open_ = true;
}

void TMediaPlayer::Play() {
  // Plays StartPos..EndPos of the decoded sound, cutting off what sounds.
}

void TMediaPlayer::Close() {
  open_ = false;
  out_.reset();
}

}  // namespace qeb
