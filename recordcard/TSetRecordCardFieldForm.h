#pragma once

#include "framework/windows/TZQWindow.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TSelectRecordCardFieldForm;
class TZQDBComboEdit;
class TZQDBEdit;

namespace zq {
class Dataset;
}

// The field set-up window "<title>字段设置窗口": a mock-up of the module's card, one button per
// slot captioned with the slot's caption and, where a column is in use, an empty editor of
// the kind the card shows there. A slot button opens the slot dialog for that slot, which
// writes the field table; "修改标题" opens the title editor. The caller sets FieldQuery (its
// open query on the field table, walked but never changed), shows the window through
// ExecModal, reads Changed and frees it.
class TSetRecordCardFieldForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetRecordCardFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
    ~TSetRecordCardFieldForm() override;

    const TRecordCardDescriptor& Descriptor() const { return d_; }

    zq::Dataset* FieldQuery = nullptr;
    // The field table had rows when the window was shown; fixed for the window's life.
    bool HasRows = false;
    // A slot dialog wrote or cleared a slot, or the module title changed: the caller
    // rebuilds its columns and layouts.
    bool Changed = false;

    QFrame* Panel2;
    QFrame* Panel3; // the mock-up
    QFrame* Panel1; // the buttons
    QLabel* Label10;
    QPushButton* BitBtn1; // "修改标题"
    QPushButton* Button_Close;
    TZQDBEdit* KeyEditor;
    TZQDBEdit* NoteEditor;

    // Slot buttons 1 to the last slot (SpeedButton1 ...); null outside.
    QToolButton* SpeedButton(int slot) const;
    // A preview editor by its name ("ZQDBEdit_TEXT_FIELD1", "ZQDBComboEdit_DATE_FIELD1" ...).
    QWidget* PreviewEditor(const QString& name) const;
    // Where slot n's editor stands: Left 63, 264, 466 or 668 by column, Top 10 + 20 × row.
    static QRect SlotGeometry(int slot);
    int NoteTop() const;

    void LoadPreviewLayout();
    // Places the editor of (find type, column) in the slot and captions its button; returns
    // the editor placed, or null when no editor takes the pair. A slot outside 2 to the
    // last grid slot moves nothing.
    QWidget* PreviewField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* PreviewDateField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* PreviewPickTextField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* PreviewTextField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* PreviewNumberField(const QString& column, const QString& findType, double slot, const QString& caption);

    // A click on slot n's button opens the slot dialog for slot n, preset from the slot's
    // stored row. A row that cannot be read throws (the event-loop guard reports it) and
    // no dialog opens.
    void SpeedButtonClick(int slot);
    void BitBtn1Click();
    void Button_CloseClick();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
    // The module's own slot dialog; the engine's by default.
    virtual std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog();
    // The module's slot dialog for slot `slot`, filled from `row` where there is one.
    std::unique_ptr<TSelectRecordCardFieldForm> SlotDialog(const std::optional<TRecordCardFieldRow>& row, int slot);
    // Shows the module's title editor; true when the title changed.
    virtual bool OpenTitleEditor();
    virtual QString CaptionText() const;

private:
    void buildEditors();
    TZQDBEdit* addEdit(const QString& name);
    TZQDBComboEdit* addComboEdit(const QString& name);
    QWidget* place(QWidget* editor, const QString& column, double slot, const QString& caption);
    QWidget* placeTextEditor(QWidget* shown, QWidget* other, const QString& column, double slot, const QString& caption);
    static QString shortName(const TRecordCardDescriptor& d, const QString& column);

    const TRecordCardDescriptor& d_;
    std::vector<QToolButton*> buttons_;
    QHash<QString, QWidget*> editors_; // by name
    QHash<QString, TZQDBEdit*> plain_;      // text columns, by column
    QHash<QString, TZQDBComboEdit*> pick_;  // text columns, by column
    QHash<QString, TZQDBComboEdit*> dates_; // date and date-time columns
    QHash<QString, TZQDBEdit*> numbers_;
};
