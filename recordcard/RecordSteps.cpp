/*
 * Moves the caller's dataset, lets the caller show the record reached, then reports a step that
 * ran past either end.
 */
#include "recordcard/RecordSteps.h"

#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"

void StepRecords(zq::Dataset* records, TRecordStep step, const std::function<void()>& show)
{
    if (!records || !records->Active() || records->IsEmpty()) return;
    switch (step) {
    case TRecordStep::First:
        records->First();
        break;
    case TRecordStep::Prior:
        records->Prior();
        break;
    case TRecordStep::Next:
        records->Next();
        break;
    case TRecordStep::Last:
        records->Last();
        break;
    }
    // Runs before the hints, so the window is refreshed when a box appears. First and Last give no
    // hint.
    if (show) show();
    if (step == TRecordStep::Prior && records->Bof()) ShowHintBox(QStringLiteral("已到第一个纪录"));
    if (step == TRecordStep::Next && records->Eof()) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}
