#pragma once

#include <QStringList>

// The installer commands of the program:
//   zqroom --create-database FOLDER   lays out a new SQLite database in FOLDER
//   zqroom --create-database-pg       lays out the schema in the PostgreSQL database
//                                     named by the Host, Port, Database, User and Path
//                                     keys of the alias section of zqroom.conf
//   zqroom --upgrade-database [FOLDER] brings the database the alias names (or the SQLite
//                                     database in FOLDER), laid out by an earlier
//                                     version, up to date; rows are never touched
// Returns -1 when the arguments hold no installer command, else the exit code.
int RunInstallerCommand(const QStringList& args);
