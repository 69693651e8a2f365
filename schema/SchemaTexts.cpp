#include "schema/SchemaTexts.h"

#include <QDir>
#include <QFile>

QStringList SchemaTexts()
{
    // The resources of a static library must be registered by hand.
    Q_INIT_RESOURCE(schema);
    QStringList texts;
    const QDir dir(QStringLiteral(":/schema"));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) texts << QString::fromUtf8(f.readAll());
    }
    return texts;
}
