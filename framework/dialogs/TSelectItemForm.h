#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;

// The radio group of the option lists: items added by the caller, one selected.
class TRadioGroup : public QWidget {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    int Count() const { return int(items_.size()); }
    int ItemIndex() const; // -1 for none
    void SetItemIndex(int index);
    void SetCaption(const QString& caption);

private:
    QGroupBox* box_;
    QButtonGroup* group_;
    QStringList items_;
};

// An option list for one choice; after OK, Choice is the chosen item counted from 1.
class TSelectItemQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget* parent = nullptr);

    TRadioGroup* RadioGroup;
    QPushButton* Button_ok;
    QPushButton* Button_Close = nullptr;
    int Choice = 0;

    // The radio group's designed height for a count of items (others keep the designed
    // 89); on show the group is made taller where its entries need more.
    static int GroupHeight(int items);

protected:
    TSelectItemQueryForm(QWidget* parent, bool withClose);
    void showEvent(QShowEvent* event) override;
    void okClick();
};

// The option list that can only be left with a choice: OK is also the cancel button.
class TSelectItemForm : public TSelectItemQueryForm {
    Q_OBJECT
public:
    explicit TSelectItemForm(QWidget* parent = nullptr);

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
};
