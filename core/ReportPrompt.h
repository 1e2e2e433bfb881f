#pragma once
#include "platform/ui/Window.h"
#include <QVariantList>
#include <array>

class DatePicker;
class QSpacerItem;
class QPushButton;
class QVBoxLayout;

// What the two report date prompts share: the fixed small window, its
// "&OK" (Enter) and "&Cancel" (Esc) buttons, and the run of a report:
// open it under the hourglass, close the prompt, then preview it.
class ReportPrompt : public Window {
    Q_OBJECT
public:
    // The kind of report, set by the menu command before the window is shown.
    QString ReportType;

    std::array<QPushButton*, 2> cmdOptions{};   // 0 "&OK", 1 "&Cancel"

protected:
    explicit ReportPrompt(QWidget* parent);
    // A labelled date picker: the first label is "Arial 12 bold", as on the form.
    DatePicker* addDateRow(const QString& label, const QString& pickerName, bool bold);
    // The dividing line, then the buttons; call last.
    void addButtons();
    QVBoxLayout* body() const { return m_body; }
    // Sets the caption and widens the fixed window so that all of it shows.
    void setCaption(const QString& caption);

    // OK by kind; false when the kind prints nothing (the window stays open).
    virtual bool okClicked() = 0;
    void runReport(const QString& database, const QString& templateName, const QVariantList& params,
                   const QString& caption, bool groupTree);

private:
    void cmdOptions_Click(int index);
    QVBoxLayout* m_body = nullptr;
    QSpacerItem* m_titleStrut = nullptr;
};
