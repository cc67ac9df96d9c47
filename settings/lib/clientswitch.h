#pragma once

#include <QString>

#include <optional>

// The switch of a PC to client mode by the settings program: the data folder
// on the server is checked, recorded in the own folder's Tavrino.ini, and the
// PC's own grade data is removed.
namespace tvr {

// The data folder as typed, checked: an absolute path without blanks around
// it, of an existing folder that holds the main program, and not the own
// folder however it is written (links and "." resolved). The folder
// normalised and ending in "/", or nullopt when refused.
std::optional<QString> clientFolder(const QString &typed, const QString &ownFolder);

// Writes Dir := dir and Mode := 1 into the own folder's Tavrino.ini, creates
// the missing data folders and deletes, where present, the subject files, the
// monthly attendance files, the result files and the rosters of the three
// grades (attendance summaries, the teacher master and everything else
// stay). A file that cannot be deleted is passed over. dir must come from
// clientFolder(); a Tavrino.ini that cannot be written throws tvr::Error
// before anything is deleted.
void switchToClientMode(const QString &ownFolder, const QString &dir);

} // namespace tvr
