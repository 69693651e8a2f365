#pragma once

#include "framework/inputs/TZQTreeView.h"
#include "recordcard/TRecordCardRegisterForm.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace programtest {

// Makes the register's node `code`, a child of its tree's root, the current one, as a
// clerk's click does; a failure of the test where there is none.
inline void SelectNode(TRecordCardRegisterForm& form, const QString& code)
{
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < root->childCount(); ++i)
        if (form.TreeView1->NodeId(root->child(i)) == code) {
            form.TreeView1->setCurrentItem(root->child(i));
            return;
        }
    ADD_FAILURE() << "no node " << code.toStdString();
}

} // namespace programtest
