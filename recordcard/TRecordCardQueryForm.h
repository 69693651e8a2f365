#pragma once

#include "recordcard/TRecordCardTreeForm.h"

// The statistics window "<title>统计窗口" of a record-card module: per room under the
// estate tree and the find condition, the number of records and the sums of the number
// columns. Its list button opens the records behind the current row; its room button the
// read-only room card. Window name "<stem>QueryForm".
class TRecordCardQueryForm : public TRecordCardTreeForm {
    Q_OBJECT
public:
    explicit TRecordCardQueryForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
    ~TRecordCardQueryForm() override;

    QToolButton* button_List; // the records of the current row

    void button_ListClick(QObject* Sender);
    void button_printClick(QObject* Sender);

protected:
    QString CaptionText() const override;
    QString DefaultOrder() const override;
};
