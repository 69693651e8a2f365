#include "schema/SchemaTexts.h"

#include <QDir>
#include <QFile>

QStringList SchemaFileNames()
{
    // The resources of a static library must be registered by hand.
    Q_INIT_RESOURCE(schema);
    return QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

QStringList SchemaTexts()
{
    QStringList texts;
    const QDir dir(QStringLiteral(":/schema"));
    for (const QString& name : SchemaFileNames()) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) texts << QString::fromUtf8(f.readAll());
    }
    return texts;
}
