#include "framework/inputs/LookupInput.h"

#include "core/ExceptionHandler.h"
#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

#include <exception>

QString BoundKey(const FieldLink& link)
{
    const zq::Field* f = link.GetField();
    return f ? f->AsString() : QString();
}

void WritePick(FieldLink& link, FieldLinkTarget& box)
{
    // The text shown is the list's, so nothing stays pending until leaving.
    link.TextEdited();
    try {
        link.WriteOnLeave();
    } catch (const zq::EAbort&) {
    } catch (const zq::DbError&) {
        // In the clerk's words, as the application's handler tells it.
        HandleAppException(nullptr, std::current_exception());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
    }
    box.SetLinkText(BoundKey(link));
}
