#pragma once

#include "core/ExceptionHandler.h"
#include "platform/db/Errors.h"

#include <exception>
#include <utility>

class QObject;

// Runs one entry from the event loop (a click, a key, a timer) so that no exception
// crosses Qt's event loop: the silent abort ends the entry quietly, anything else goes
// to the application exception handler. Returns true when the entry ran to its end.
template <typename F>
bool Guarded(QObject* sender, F&& entry)
{
    try {
        std::forward<F>(entry)();
        return true;
    } catch (const zq::EAbort&) {
    } catch (...) {
        HandleAppException(sender, std::current_exception());
    }
    return false;
}
