#pragma once
#include "client_exams/ClientExamWindow.h"
#include <QVariant>
#include <memory>

class DatePicker;
namespace Ui { class frmPEDastrel; class frmExamDastrel; }

// The findings sub-form of the Dastrel examination ("Result Entry ( Dastrel
// Company )"): the physical findings, the laboratory results, the
// examination rating, the medical examiner and the department head.
class frmExamDastrel : public ClientSubForm {
    Q_OBJECT
public:
    explicit frmExamDastrel(QWidget* parent = nullptr);
    ~frmExamDastrel() override;

    // The findings and laboratory boxes in the save's order (txtEars ... txtFeces).
    static const QStringList& findingBoxes();
    // The stored codes of the rating options 0 to 3.
    static const QStringList& ratingCodes();

    OptionGroup* optRating() const { return m_rating; }

    // Shows a stored rating: "A" to "D" choose their option; any other
    // value (lower case, blanks, Null) chooses none and is kept, so that a
    // save without a new choice stores it again as it was.
    void showStoredRating(const QVariant& stored);
    // The rating the save stores: the chosen option's code, else the kept
    // stored value, else the empty text.
    QVariant ratingValue() const;

    // Values 67 to 102 of the Dastrel save.
    QVariantList saveValues() const;

protected:
    void onLoad() override;

private:
    std::unique_ptr<Ui::frmExamDastrel> ui;
    OptionGroup* m_rating = nullptr;
    QVariant m_keptRating;
    bool m_hasKeptRating = false;
};

// The Dastrel annual examination ("Annual Medical Examination ( Dastrel
// Company )"): identity, history, general examination, vision and the
// dental chart; saved with its sub-form through Bravik..spBrv_SavePEDastrel
// and printed on DastrelForm.
class frmPEDastrel : public ClientExamWindow {
    Q_OBJECT
public:
    explicit frmPEDastrel(QWidget* parent = nullptr);
    ~frmPEDastrel() override;

    // Values 8 to 30 of the save, in their order (txtPosition ... txtFields).
    static const QStringList& historyBoxes();
    // The 32 tooth boxes in the save's order: upper right 1-8, upper left
    // 1-8, lower right 1-8, lower left 1-8.
    static const QStringList& toothBoxes();
    // Values 63 to 66 (txtGood, txtFair, txtBad, txtGums).
    static const QStringList& dentalBoxes();

    frmExamDastrel* examForm() { return static_cast<frmExamDastrel*>(subForm()); }

    // The values of the save in their order: the 105 of the form, then the
    // answers to the mental-illness and tuberculosis questions.
    QVariantList SaveDastrelValues();
    void SaveDastrelResult();

    DatePicker* dtExamDate = nullptr;

protected:
    void onLoad() override;
    ClientSubForm* createSubForm() override;
    void saveResult() override { SaveDastrelResult(); }

private:
    std::unique_ptr<Ui::frmPEDastrel> ui;
};
