// SPDX-License-Identifier: MIT
// The amortization schedule of the French system: row arithmetic and row dates.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vantrel {

// The payment periods, in the order of the period box's items.
enum class PaymentPeriod { Daily, Weekly, Fortnightly, Monthly, Yearly };

// The period box's item texts: "Diario", "Semanal", "Quincenal", "Mensual", "Anual".
QString PeriodText(PaymentPeriod period);

// The item whose text is exactly `text`; nullopt for any other text (the box is editable).
std::optional<PaymentPeriod> PeriodFromText(const QString& text);

// The date of payment `k` (1-based), always counted from the disbursement date so that a month-end
// fall-back (31 January -> 28 February) never carries into later rows.
QDate PaymentDate(const QDate& disbursement, PaymentPeriod period, int k);

struct ScheduleInput {
    QDate disbursement;
    long double amount = 0;          // the amount field converted, kept in extended precision
    long double interestPercent = 0; // interest per period in percent, as converted
    QString periodText;              // the period box's text; an unknown text leaves dates empty
    int term = 0;                    // number of payments; no rows unless positive
};

// One payment row as the report writes it; the amounts are the single-precision values stored.
struct ScheduleRow {
    int number = 0; // 1-based payment number
    std::optional<QDate> date;
    float instalment = 0;
    float capital = 0;
    float interest = 0;
    float balance = 0; // balance after this payment; the last one shows the single-precision residue
};

// The rows 1 to term. The balance starts at the amount rounded to single precision; r is
// interest x 0.01 rounded to single; the instalment P x r / (1 - (1 + r)^-n) is computed from the
// extended amount in extended precision and rounded once, so every row shares it; then per row
// interest = r x B, capital = A - interest, B = B - capital, each rounded to single when stored.
// A rate of 0 divides the amount into n equal instalments with no interest.
std::vector<ScheduleRow> AmortizationSchedule(const ScheduleInput& input);

} // namespace vantrel
