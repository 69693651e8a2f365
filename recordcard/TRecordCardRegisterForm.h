#pragma once

#include "recordcard/TRecordCardTreeForm.h"

#include <map>
#include <memory>

class TModulePicker;

// The register "<title>管理窗口" of a record-card module: its records under the estate
// tree, found, sorted, added and edited on the record card, verified, printed, with their
// documents and pictures, and "设 置" for the field table. Opened by the main window's
// command (window name "<stem>Form"), freed when closed.
class TRecordCardRegisterForm : public TRecordCardTreeForm {
    Q_OBJECT
public:
    explicit TRecordCardRegisterForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
    ~TRecordCardRegisterForm() override;

    QToolButton* Button_Set;     // "设 置", administrators only
    QToolButton* button_File;    // the documents
    QToolButton* button_Picture; // the pictures, where the module keeps them

    // The owner picker the cards share (OwnerPickerName), created at its first use and kept
    // while the register is open; null while none is registered. The pickers of the special
    // columns are kept the same way.
    TModulePicker* RoomPicker();

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    void button_printClick(QObject* Sender);
    void Button_SetClick(QObject* Sender);
    void button_FileClick(QObject* Sender);
    void button_PictureClick(QObject* Sender);
    void DBGrid1DblClick();

protected:
    void FormShow() override;
    QString CaptionText() const override;
    QString DefaultOrder() const override;

private:
    void openCard(bool add);

    TModulePicker* keptPicker(const QString& name);

    std::map<QString, std::unique_ptr<TModulePicker>> pickers_; // by window name
};
