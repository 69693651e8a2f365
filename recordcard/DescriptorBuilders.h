#pragma once

// Short builders for a descriptor's default field rows and window names, written as the
// descriptors list them: ASCII names, UTF-8 captions.

#include "recordcard/RecordCardDescriptor.h"

inline TRecordCardFieldRow CardFieldRow(const char* name, const char* caption, const char* type, const char* find,
                                        int width, int displayWidth, int order, const char* orderType = "")
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(type), QString::fromLatin1(find),
            width, displayWidth, order, QString::fromUtf8(orderType)};
}

inline TRecordCardWindow CardWindow(const char* form, const char* layoutTable, const char* printKey)
{
    return {QString::fromLatin1(form), QString::fromLatin1(layoutTable), QString::fromLatin1(printKey)};
}
