/*
 * Reads and writes named text values, each call through a RegistryStore of its own that OpenKey
 * must open first. The writers return nothing, so the box is the only sign of a failed open.
 */
#include "core/Registry.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "platform/os/RegistryStore.h"

namespace {

bool OpenKey(zq::RegistryStore& store)
{
    if (store.open())
        return true;
    MessageRequest request;
    request.kind = MessageKind::Hint;
    request.caption = HintCaption;
    request.text = QStringLiteral("注册表打开错误");
    request.topmost = false;
    ShowMessage(request);
    return false;
}

} // namespace

void WriteRegString(const QString& name, const QString& value)
{
    zq::RegistryStore store;
    if (OpenKey(store))
        store.write(name, value);
}

void WriteRegStringB(const QString& name, const QString& value)
{
    WriteRegString(name, value);
}

QString ReadRegString(const QString& name)
{
    zq::RegistryStore store;
    return OpenKey(store) ? store.read(name) : QString();
}

QString ReadRegNumber(const QString& name)
{
    const QString value = ReadRegString(name);
    bool ok = false;
    // Only the success flag counts, the stored text itself is returned: "007" stays "007", while
    // "12a" gives empty text.
    value.toLongLong(&ok);
    return ok ? value : QString();
}
