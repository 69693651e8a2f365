#pragma once

// Short builders for what descriptors write alike: default field rows and window names
// (ASCII names, UTF-8 captions), the standard catalogue's layout, a column picked from a row
// picker, the attachment lists' column order and their cards' serial input.

#include "recordcard/RecordCardDescriptor.h"

#include <functional>

class TRowPicker;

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

// The standard catalogue on the descriptor's prefix, key, note, slot count and date-time
// pairs, its pick-list tables named by `pickTablePattern` ("ZQ_DEMAND_TEXT_FIELD%1_TABLE");
// the caller sets the counts of date and number columns and the extra columns.
TStandardCatalogue CatalogueLayout(const TRecordCardDescriptor& d, const QString& pickTablePattern);

// A special text column filled from a row picker (`pickerName`), never typed: 50 / 20 wide,
// stored "DT", picked when chosen in the slot dialog, its card editor the picked one alone.
// `prepare` (optional) sets the picker up before it shows; `chosen` gives the column's text
// from the row picked. WhenShown and NeverWidens are the caller's.
TRecordCardKind PickedColumn(const QString& label, const QString& column, const QString& pickerName,
                             std::function<QString(TRowPicker&)> chosen, std::function<void(TModulePicker&)> prepare = {});

// A documents' or pictures' list: title, serial, note, then who edited, when, who created, when.
QStringList AttachmentColumnOrder(bool pictures);

// The attachment card's "序号" input: five digits for documents, four for pictures.
void AddSerialInput(TAttachmentOptions& options, bool pictures);
