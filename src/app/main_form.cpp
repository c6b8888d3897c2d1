// SPDX-License-Identifier: MIT
// The main form's controls and its report buttons, which run through the application's core.
#include "app/main_form.h"

#include "app/demos.h"
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/preview/printer_glyph.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TFormTexts {
    // Shares the main form's context with the demonstration texts.
    Q_DECLARE_TR_FUNCTIONS(vantrel::TMainForm)
};

// The validator takes only ASCII digits, the empty text included; leading zeros are not refused
// here. Parented to the edit, it is deleted with it.
QLineEdit* DigitsEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// Only the position is given; adjustSize makes the label as large as its text.
QLabel* TextLabel(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

// The print object exists and has its stored properties before any control is made, since the
// legal-size check box and the runs use it.
TMainForm::TMainForm(QWidget* parent) : QWidget(parent), prn_(std::make_unique<TKpPrintObject>()) {
    ApplyStoredProperties(*prn_);

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vantrel Preview"));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    setFixedSize(347, 398);

    Label1 = new QLabel(TFormTexts::tr("Print Preview Amortizacion"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = formFont;
    titleFont.setBold(true);
    // 24 pixels as designed; a substitute face wider than the designed one steps down until the title fits.
    for (int pixels = 24; pixels >= 12; --pixels) {
        titleFont.setPixelSize(pixels);
        // The width limit of 347 − 8 leaves four pixels each side of the title.
        if (QFontMetrics(titleFont).horizontalAdvance(Label1->text()) <= 347 - 8) break;
    }
    // When no size down to 12 fits, the loop ends with 12 pixels set.
    Label1->setFont(titleFont);
    QPalette titlePalette = Label1->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    Label1->setPalette(titlePalette);
    Label1->setGeometry(0, 6, 347, 32);
    Label1->setAlignment(Qt::AlignCenter);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(161, 44, 25, 25);
    SpeedButton1->setIcon(PrinterGlyph());
    SpeedButton1->setToolTip(TFormTexts::tr("set print properties"));
    SpeedButton1->setAutoRaise(true);
    // The click drops the run's outcome; the click methods return it for other callers.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    // Placed at y 75 so the panel fills the bottom 323 pixels of the 398-pixel form.
    Panel1->setGeometry(0, 398 - 323, 347, 323);

    StaticText1 = TextLabel(TFormTexts::tr("Fecha del Desembolso:"), Panel1, 8, 6);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));

    MonthCalendar1 = new QCalendarWidget(Panel1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    // The calendar can only select dates from 1601 to 9999.
    MonthCalendar1->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    MonthCalendar1->setSelectedDate(DefaultLoanDate());
    MonthCalendar1->setGeometry(8, 22, 331, 180);

    LabeledEdit1Label = TextLabel(TFormTexts::tr("Importe del Prestamo:"), Panel1, 8, 208);
    LabeledEdit1 = DigitsEdit(Panel1);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setGeometry(8, 224, 160, 21);
    LabeledEdit1Label->setBuddy(LabeledEdit1);

    LabeledEdit2Label = TextLabel(TFormTexts::tr("Interes:"), Panel1, 180, 208);
    LabeledEdit2 = DigitsEdit(Panel1);
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    LabeledEdit2->setGeometry(180, 224, 159, 21);
    LabeledEdit2Label->setBuddy(LabeledEdit2);

    Label2 = TextLabel(TFormTexts::tr("Periodo:"), Panel1, 8, 256);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable with NoInsert: typed text is not added to the list, yet Fields reads currentText,
    // so it reaches the report as typed. The index of −1 and the cleared text make the period
    // start empty.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("Diario"), QStringLiteral("Semanal"), QStringLiteral("Quincenal"),
                         QStringLiteral("Mensual"), QStringLiteral("Anual")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
    ComboBox1->setGeometry(8, 272, 160, 21);
    Label2->setBuddy(ComboBox1);

    LabeledEdit4Label = TextLabel(TFormTexts::tr("Plazo"), Panel1, 180, 256);
    UpDown1 = new QSpinBox(Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The same 1..30 range the command line takes for the term.
    UpDown1->setRange(1, 30);
    UpDown1->setValue(1);
    UpDown1->setCursor(Qt::PointingHandCursor);
    UpDown1->setGeometry(180, 272, 80, 21);
    // The spin box's own line edit is looked up so Fields can read the term as shown; it may be
    // absent, which Fields covers. Read-only, so the term changes only through the arrows.
    LabeledEdit4 = UpDown1->findChild<QLineEdit*>();
    if (LabeledEdit4) {
        LabeledEdit4->setObjectName(QStringLiteral("LabeledEdit4"));
        LabeledEdit4->setReadOnly(true);
        LabeledEdit4->setCursor(Qt::ArrowCursor);
    }
    LabeledEdit4Label->setBuddy(UpDown1);

    Demo1 = new QPushButton(TFormTexts::tr("Auto Paging Demo"), this);
    Demo1->setObjectName(QStringLiteral("Demo1"));
    Demo1->setGeometry(8, 44, 118, 25);
    connect(Demo1, &QPushButton::clicked, this, [this] { Demo1Click(); });
    Demo2 = new QPushButton(TFormTexts::tr("Manual Paging Demo"), this);
    Demo2->setObjectName(QStringLiteral("Demo2"));
    Demo2->setGeometry(221, 44, 118, 25);
    connect(Demo2, &QPushButton::clicked, this, [this] { Demo2Click(); });
    PrintOrient = new QCheckBox(TFormTexts::tr("Landscape Printing"), this);
    PrintOrient->setObjectName(QStringLiteral("PrintOrient"));
    // Ticked from the start and hidden below, so every run prints landscape on letter paper unless
    // code changes the boxes.
    PrintOrient->setChecked(true);
    LegalSize = new QCheckBox(TFormTexts::tr("Legal Size Paper"), this);
    LegalSize->setObjectName(QStringLiteral("LegalSize"));
    LegalSize->setChecked(false);
    // The paper size is set on the print object at each toggle; Run also copies the tick into
    // Settings.
    connect(LegalSize, &QCheckBox::toggled, this, [this](bool checked) { LegalSizeClick(*prn_, checked); });
    SpecialBtn = new QPushButton(TFormTexts::tr("Special Test"), this);
    SpecialBtn->setObjectName(QStringLiteral("SpecialBtn"));
    SpecialBtn->setGeometry(136, 44, 75, 25);
    connect(SpecialBtn, &QPushButton::clicked, this, [this] { SpecialBtnClick(); });
    Image1Picture = DemoImage1();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The pixmap is set only when the demo image's graphic is a TQtGraphic; otherwise the label
    // stays empty.
    if (const auto* graphic = dynamic_cast<const TQtGraphic*>(Image1Picture.Graphic.get()))
        Image1->setPixmap(QPixmap::fromImage(graphic->Image()));
    Image1->setGeometry(8, 44, 200, 40);
    // The demonstration controls are still made and wired, only not shown; Run reads PrintOrient
    // and LegalSize whatever their visibility.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{Demo1, Demo2, PrintOrient, LegalSize, SpecialBtn, Image1})
        hidden->setVisible(false);
    // Called last, when every control it names, the calendar's inner ones included, already
    // exists.
    DescribeForScreenReaders();
}

void TMainForm::DescribeForScreenReaders() {
    // What a screen reader says of each control, in the user's language: the labels on the form stay as
    // designed (in Spanish), the names and descriptions follow the translations. The glyph-only button
    // and the calendar's own buttons have no text of their own to fall back on.
    const auto describe = [](QWidget* widget, const QString& name, const QString& description) {
        // The calendar's inner widgets are found by name and may be missing; a null one is
        // skipped.
        if (!widget) return;
        widget->setAccessibleName(name);
        widget->setAccessibleDescription(description);
    };
    const auto label = [&](QLabel* widget, const QString& description) {
        // The accessible name is the label's own text with the '&' mnemonic markers removed, so
        // "&Plazo" is read as "Plazo".
        describe(widget, widget->text().remove(u'&'), description);
    };
    setAccessibleDescription(
        TFormTexts::tr("A loan's fields and the button that shows its amortization schedule"));
    label(Label1, TFormTexts::tr("The program's title"));
    describe(SpeedButton1, TFormTexts::tr("Schedule preview"),
             TFormTexts::tr("Shows the amortization schedule of the loan below in a preview window"));
    describe(Panel1, TFormTexts::tr("Loan"), TFormTexts::tr("The loan's fields"));
    label(StaticText1, TFormTexts::tr("The label of the disbursement date"));
    describe(MonthCalendar1, TFormTexts::tr("Disbursement date"),
             TFormTexts::tr("The day the loan is paid out; the first period begins then"));
    describe(MonthCalendar1->findChild<QWidget*>(QStringLiteral("qt_calendar_prevmonth")),
             TFormTexts::tr("Previous month"), TFormTexts::tr("Shows the month before in the calendar"));
    describe(MonthCalendar1->findChild<QWidget*>(QStringLiteral("qt_calendar_nextmonth")),
             TFormTexts::tr("Next month"), TFormTexts::tr("Shows the month after in the calendar"));
    describe(MonthCalendar1->findChild<QWidget*>(QStringLiteral("qt_calendar_monthbutton")),
             TFormTexts::tr("Month"), TFormTexts::tr("Chooses the calendar's month"));
    describe(MonthCalendar1->findChild<QWidget*>(QStringLiteral("qt_calendar_yearbutton")),
             TFormTexts::tr("Year"), TFormTexts::tr("Chooses the calendar's year"));
    describe(MonthCalendar1->findChild<QWidget*>(QStringLiteral("qt_calendar_yearedit")),
             TFormTexts::tr("Year"), TFormTexts::tr("Chooses the calendar's year"));
    describe(MonthCalendar1->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview")),
             TFormTexts::tr("Days of the month"),
             TFormTexts::tr("The disbursement date is the day chosen here"));
    label(LabeledEdit1Label, TFormTexts::tr("The label of the loan's amount"));
    describe(LabeledEdit1, TFormTexts::tr("Loan amount"), TFormTexts::tr("The amount lent, in digits"));
    label(LabeledEdit2Label, TFormTexts::tr("The label of the interest"));
    describe(LabeledEdit2, TFormTexts::tr("Interest"),
             TFormTexts::tr("The interest per period in per cent, in digits"));
    label(Label2, TFormTexts::tr("The label of the period"));
    const QString period = TFormTexts::tr("Period");
    const QString periodText =
        TFormTexts::tr("How often a payment falls due: daily, weekly, fortnightly, monthly or yearly");
    describe(ComboBox1, period, periodText);
    // The editable box and its line edit both get the name, since focus can rest on either.
    describe(ComboBox1->lineEdit(), period, periodText);
    label(LabeledEdit4Label, TFormTexts::tr("The label of the term"));
    describe(UpDown1, TFormTexts::tr("Term"), TFormTexts::tr("The number of payments, 1 to 30"));
    // Likewise the spin box and its inner edit, which may be null and is then skipped.
    describe(LabeledEdit4, TFormTexts::tr("Term"), TFormTexts::tr("The number of payments, 1 to 30"));
    describe(Demo1, Demo1->text(), TFormTexts::tr("Shows the automatic paging demonstration report"));
    describe(Demo2, Demo2->text(), TFormTexts::tr("Shows the manual paging demonstration report"));
    describe(PrintOrient, PrintOrient->text(), TFormTexts::tr("The reports are printed across the sheet"));
    describe(LegalSize, LegalSize->text(), TFormTexts::tr("The reports are printed on legal size paper"));
    describe(SpecialBtn, SpecialBtn->text(), TFormTexts::tr("Shows the report measured in millimetres"));
    describe(Image1, TFormTexts::tr("Logo"), TFormTexts::tr("The picture the demonstration reports print"));
}

TMainForm::~TMainForm() = default;

TLoanFields TMainForm::Fields() const {
    TLoanFields fields;
    fields.Date = MonthCalendar1->selectedDate();
    fields.Amount = LabeledEdit1->text();
    fields.Interest = LabeledEdit2->text();
    fields.Period = ComboBox1->currentText();
    // The term is the text the spin box shows; without its edit, the value is written in the spin
    // box's locale, as the box would show it.
    fields.Term = LabeledEdit4 ? LabeledEdit4->text() : UpDown1->locale().toString(UpDown1->value());
    // The locale goes with the fields so the core can read the term's digits as they were written.
    fields.Locale = UpDown1->locale();
    return fields;
}

void TMainForm::BringForward() {
    // A form that is not shown is left hidden, so a run started without the window does not bring
    // it up.
    if (!isVisible()) return;
    raise();
    activateWindow();
}

TReportHooks TMainForm::Hooks() {
    TReportHooks hooks;
    hooks.RowWritten = RowWritten;
    // Each run raises and activates the form through this hook, provided it is visible.
    hooks.ShowMainForm = [this] { BringForward(); };
    return hooks;
}

TRunOutcome TMainForm::Run(TReportChoice report, const TLoanFields& fields) {
    // The check boxes are copied into Settings before each run, so every report uses the ticks as
    // they are at that moment.
    Settings.LandscapePrinting = PrintOrient->isChecked();
    Settings.LegalSize = LegalSize->isChecked();
    // Only the outcome of RunLoanReport's result is passed back to the click methods.
    return RunLoanReport(*prn_, report, Settings, fields, Hooks()).Outcome;
}

TRunOutcome TMainForm::SpeedButton1Click() {
    return Run(TReportChoice::Amortization, Fields());
}

// The demonstration buttons pass the current loan fields too, as every run takes them.
TRunOutcome TMainForm::Demo1Click() {
    return Run(TReportChoice::AutoPaging, Fields());
}

TRunOutcome TMainForm::Demo2Click() {
    return Run(TReportChoice::ManualPaging, Fields());
}

TRunOutcome TMainForm::SpecialBtnClick() {
    return Run(TReportChoice::Millimetre, Fields());
}

} // namespace vantrel
