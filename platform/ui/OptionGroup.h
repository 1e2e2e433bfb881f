#pragma once
#include <QObject>
#include <QString>

class QButtonGroup;
class QRadioButton;
class QWidget;

// An array of option buttons of which one or none is chosen. The buttons
// stay exclusive for the person clicking them, but the program may clear the
// choice altogether, and value() then reads -1. Each button's id is its index
// in the array (optReco(0), optReco(1), ...).
class OptionGroup : public QObject {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);

    // Adds an existing button under `index`.
    void add(QRadioButton* button, int index);
    // Makes a button with the caption, named "<base>(<index>)", and adds it.
    QRadioButton* create(const QString& base, int index, const QString& caption,
                         QWidget* parent = nullptr);

    QRadioButton* button(int index) const;
    QButtonGroup* group() const { return m_group; }

    // The index of the chosen button, -1 when none is.
    int value() const;
    // Chooses the button of `index`; -1 (or an index without a button) clears.
    void setValue(int index);
    // Unchecks every button.
    void clear();

    // "optReco(1)": the objectName of element `index` of a control array.
    static QString arrayName(const QString& base, int index);

signals:
    // The choice changed, by a click or by the program; -1 when cleared.
    void valueChanged(int index);

private:
    void noteChange();

    QButtonGroup* m_group;
    int m_last = -1;
    bool m_quiet = false;
};
