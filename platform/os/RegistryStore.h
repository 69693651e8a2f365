#pragma once

#include <QString>

namespace zq {

// The system's registry values: string values under the key SOFTWARE\ZQSOFTWARE, kept in
// an INI file in the user's configuration folder (zqroom/registry.ini) in place of the
// local machine's registry. The file and its folder are created on first use.
class RegistryStore {
public:
    // The key as "SOFTWARE\ZQSOFTWARE": the INI section of the values.
    static const QString Key;

    // The file that holds the key.
    static QString FilePath();

    // Opens the key, creating the file when it is missing. False when the file cannot be
    // created, read or written (for example a read-only configuration folder); then
    // nothing is read or written.
    bool open();

    // An absent value reads as empty text.
    QString read(const QString& name) const;
    // Writes at once; false when the file could not be saved.
    bool write(const QString& name, const QString& value);

private:
    QString path_;
    bool open_ = false;
};

} // namespace zq
