// SPDX-License-Identifier: MIT
// The main form: the loan inputs, the run button, the hidden demonstration controls and the print
// object Prn with the property values the form stores.
#pragma once

#include "app/report_run.h"
#include <vantrel/print/print_object.h>

#include <QWidget>
#include <functional>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace vantrel {

class TMainForm : public QWidget {
    Q_OBJECT

public:
    // Prn is made on the current platform, which must be installed first.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    TKpPrintObject& Prn() { return *prn_; }
    TAppSettings Settings;
    // Told each schedule row as it is written.
    std::function<void(const TScheduleRowText&)> RowWritten;

    // The input fields as the report reads them.
    TLoanFields Fields() const;

    // Runs report through the application's core on Prn with these fields, the form's settings and its
    // check boxes; the form comes forward once the run is over.
    TRunOutcome Run(TReportChoice report, const TLoanFields& fields);

    // The report buttons, each running its report with the fields as they stand. SpeedButton1Click needs
    // all four fields filled; none runs while the print object draws on a caller's canvas.
    TRunOutcome SpeedButton1Click();
    TRunOutcome Demo1Click();
    TRunOutcome Demo2Click();
    TRunOutcome SpecialBtnClick();

    // Visible controls.
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QLabel* LabeledEdit1Label = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QLabel* LabeledEdit2Label = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* LabeledEdit4Label = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr; // the up-down's read-only edit

    // Hidden controls.
    QPushButton* Demo1 = nullptr;
    QPushButton* Demo2 = nullptr;
    QCheckBox* PrintOrient = nullptr;
    QCheckBox* LegalSize = nullptr;
    QPushButton* SpecialBtn = nullptr;
    QLabel* Image1 = nullptr;
    TImage Image1Picture;

private:
    // Accessible names and descriptions of every control.
    void DescribeForScreenReaders();
    TReportHooks Hooks();
    void BringForward();

    std::unique_ptr<TKpPrintObject> prn_;
};

} // namespace vantrel
