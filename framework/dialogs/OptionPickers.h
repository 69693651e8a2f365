#pragma once

#include <QString>
#include <QStringList>

// Modal option lists: the entries in order under a window caption. The result is the
// chosen entry counted from 1, or 0 when the window was left without OK.

int PickOneOfTwo(const QString& caption, const QString& first, const QString& second);
// `index` preselects an entry, counted from 0.
int PickOneOfTwoAt(const QString& caption, const QString& first, const QString& second, int index);
int PickOneOfThree(const QString& caption, const QString& first, const QString& second, const QString& third);
// `index` preselects an entry, counted from 1.
int PickOneOfThreeAt(const QString& caption, const QString& first, const QString& second, const QString& third,
                     int index);
int PickOneOfFive(const QString& caption, const QStringList& entries);
// The list that can only be left with a choice (Escape acts as OK); `index` counted from 1.
int PickItemOfTwo(const QString& caption, const QString& first, const QString& second, int index);

// The sort order a user picks among "按" + caption + "排序" (the first 12 captions):
// " ORDER BY [alias.]field" for the chosen caption's field, or empty text when the window
// was left without a choice. The field names come from the calling window, never from
// the user.
QString PickOrderBy(const QStringList& captions, const QStringList& fieldNames, const QString& alias,
                    const QString& caption);
