#pragma once
// The desktop's side of the world table: sending a kept game to a hall.
#include <iosfwd>
#include <string>

namespace qeb::hall {

// The exit statuses of `qeb-tolvan --submit`, by what became of the game.
enum SubmitStatus {
  kSubmitAccepted = 0,
  kSubmitFailed = 1,     // the file could not be read, the hall not reached, or its answer not understood
  kSubmitDuplicate = 3,  // the table has this game already
  kSubmitRefused = 4,    // the hall replayed it and it does not count
  kSubmitBusy = 5,       // the hall asks to be sent it again later
};

// Sends the recording in file to the hall at url (http:// or https://, a
// path after the host is where the hall's api/ is). One line on out says
// what became of it, or one on err why nothing could be sent.
int SubmitGame(const std::string& file, const std::string& url, std::ostream& out, std::ostream& err);

}  // namespace qeb::hall
