#pragma once

#include <QString>

class QWidget;

// The attachment folder "DataFile" beside the database folder, and the files in it: one
// per attachment row, named by the row's record id, without an extension. Every function
// works on the folder of the running program (DataRootFolder); names come from record ids
// the program made, never from a user, and a stored id that is not a plain name is refused.
namespace attachments {

// DataRootFolder + "/DataFile" (from the main database's folder when DataRootFolder is not
// set yet).
QString Folder();
// Whether a stored record id may name a file in the folder: a plain name, neither empty nor
// "." or "..", without a separator, a drive colon, a control character or a leading dot (the
// folder's own temporary names). Every function below refuses any other id: it is never
// joined to the folder, whatever the table holds.
bool IsPlainId(const QString& rowId);
// The stored file of a row; empty text for an id that is not plain.
QString PathOf(const QString& rowId);
bool Exists(const QString& rowId);
// Creates the folder when it is missing; false when it can be neither found nor made.
bool EnsureFolder();
// Deletes a row's stored file; true also when there was none, false for an id that is
// not plain (nothing is touched).
bool Remove(const QString& rowId);

// The name part of a stored title as it may be used for a file of its own: after the last
// "/" or "\", empty for "", "." and "..".
QString SafeFileName(const QString& title);

// Copies the stored file of a row, under the title's file name (the row id when the title
// gives none), into the program's private temporary folder (readable and writable by the
// user only, never executable), replacing an earlier copy there. The folder is removed
// when the program ends. Empty text when the copy failed.
QString BrowseCopy(const QString& rowId, const QString& title);

// Copies the stored file of a row to `target`, replacing a file there; false on failure.
bool ExportTo(const QString& rowId, const QString& target);

// A file on its way into the folder for one row. Stage copies the chosen file under a
// temporary name inside the folder (so that a failed copy leaves the row's stored file as
// it was), readable and writable as the user's mask gives a new file, never executable:
// the folder may be shared by every workstation. Place renames it over the row's file, keeping the old one aside until Keep (the
// row was saved) or Undo (it was not: the old file comes back). A staged file that never
// got kept is undone when the object goes.
class TStagedFile {
public:
    TStagedFile() = default;
    ~TStagedFile();
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    // False, leaving nothing behind, when the copy failed.
    bool Stage(const QString& source, const QString& rowId);
    // False when the file could not be put in place (the old one stays).
    bool Place();
    // The row was saved under `rowId` (it may have taken another id than the staged one on
    // its way into the table): the file follows it, the old copy goes. False when the file
    // could not be renamed to the new id.
    bool Keep(const QString& rowId);
    void Undo();

private:
    QString rowId_;
    QString temp_;
    QString backup_;
    bool placed_ = false;
    bool kept_ = false;
};

} // namespace attachments
