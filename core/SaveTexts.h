#pragma once

#include <QString>

// What a query's save tells the clerk when its write fails; a batch that writes its rows
// itself tells the same.
inline const QString SaveErrorText = QStringLiteral("数据保存过程发生错误");
inline const QString DuplicateKeyText = QStringLiteral("数据库主键重复");
// A row the clerk acts on that another workstation, or another window, deleted meanwhile.
inline const QString DeletedByOtherText = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");
// A row the clerk acts on that is still stored, but no longer as the list read it: another
// workstation moved it, changed its status or a column of its key, or a name other rows
// refer to, so that the action was refused.
inline const QString ChangedByOtherText = QStringLiteral("该记录已被其它用户修改或删除");
inline const QString IndexBrokenText = QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引");
// A write or a read the loss of the database server's connection cut, or an action while
// the server is down: its transaction was rolled back whole, so nothing of it was saved,
// and doing it again once the server is back saves it once.
inline const QString LostConnectionText =
    QStringLiteral("与数据库服务器的连接已断开,这次操作的数据没有保存;等数据库服务器恢复后再操作一次即可,不会重复保存");
// A write that waited for another workstation's write longer than a write waits (SQLite keeps
// one writer at a time; a server gave up on a lock): it was refused before anything of it was
// written, so doing it again once the other write is done saves it once.
inline const QString OtherWriterText =
    QStringLiteral("其它工作站正在保存数据,这次操作的数据没有保存;稍等片刻再操作一次即可,不会重复保存");
