#include "framework/find/SearchWithProgress.h"

#include "core/MessageBoxes.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQThread.h"

#include <QApplication>
#include <QCursor>

namespace {

// The wait cursor for the whole search, put back however it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void SearchWithProgress(TZQQuery& query, const QString& sql)
{
    int found = 0;
    {
        WaitCursor cursor;
        TZQThread progress;
        progress.Caption = QStringLiteral("正在读取数据，请稍候.....");
        progress.Kind = crFind;
        progress.Start();
        try {
            query.CloseQuery();
            query.SetSQL(sql);
            query.OpenWithHooks();
        } catch (...) {
            // A failed open must not leave the busy window over the application.
            progress.Stop();
            throw;
        }
        progress.Stop();
        found = query.RecordCount();
        if (found > 0) {
            // One step on and back, so that the controls on the query show its first row.
            query.Next();
            query.Prior();
        }
    }
    if (found > 0)
        ShowInfoBoxFor(nullptr, QStringLiteral("共找到 ") + QString::number(found) + QStringLiteral(" 个符合条件的纪录"));
    else
        ShowHintBoxFor(nullptr, QStringLiteral("没有找到符合条件的纪录"));
}
